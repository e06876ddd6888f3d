#include "x11windows.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

struct ConnectionDeleter
{
    void operator()(xcb_connection_t *connection) const { xcb_disconnect(connection); }
};
using ConnectionPtr = std::unique_ptr<xcb_connection_t, ConnectionDeleter>;

template<typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

template<typename Reply>
ReplyPtr<Reply> own(Reply *reply)
{
    return ReplyPtr<Reply>(reply, &std::free);
}

struct Display
{
    QByteArray name; // the DISPLAY it was opened for
    ConnectionPtr connection;
    xcb_window_t root = 0;
    xcb_atom_t netWmName = XCB_ATOM_NONE;
    xcb_atom_t utf8String = XCB_ATOM_NONE;
};

xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    const auto reply = own(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// One connection for the main thread, opened on first use and again after it broke or DISPLAY
// changed.
Display *display()
{
    static Display shared;
    const QByteArray name = qgetenv("DISPLAY");
    if (shared.connection && !xcb_connection_has_error(shared.connection.get())
        && shared.name == name)
        return &shared;
    shared = Display {};
    if (name.isEmpty())
        return nullptr;
    int screenNumber = 0;
    ConnectionPtr connection(xcb_connect(nullptr, &screenNumber));
    if (xcb_connection_has_error(connection.get()))
        return nullptr;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection.get()));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem)
        return nullptr;
    shared.root = screens.data->root;
    shared.netWmName = internAtom(connection.get(), "_NET_WM_NAME");
    shared.utf8String = internAtom(connection.get(), "UTF8_STRING");
    shared.connection = std::move(connection);
    shared.name = name;
    return &shared;
}

QByteArray propertyBytes(xcb_connection_t *connection, xcb_get_property_cookie_t cookie)
{
    const auto reply = own(xcb_get_property_reply(connection, cookie, nullptr));
    if (!reply || reply->format != 8)
        return {};
    return QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

struct WindowNames
{
    bool hasClass = false;
    QString className;
    QString title;
};

// The class name (the second string of WM_CLASS) and the title (_NET_WM_NAME in UTF-8, else
// WM_NAME) of each window, asked for all windows at once.
QList<WindowNames> namesOf(const Display &d, const xcb_window_t *windows, int count)
{
    xcb_connection_t *c = d.connection.get();
    struct Cookies
    {
        xcb_get_property_cookie_t wmClass, netName, name;
    };
    QList<Cookies> cookies;
    for (int i = 0; i < count; ++i) {
        cookies.append(
            {xcb_get_property(c, 0, windows[i], XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 1024),
             xcb_get_property(c, 0, windows[i], d.netWmName, d.utf8String, 0, 1024),
             xcb_get_property(c, 0, windows[i], XCB_ATOM_WM_NAME, XCB_ATOM_ANY, 0, 1024)});
    }
    QList<WindowNames> names;
    for (const Cookies &cookie : cookies) {
        WindowNames n;
        const QByteArray wmClass = propertyBytes(c, cookie.wmClass);
        const QByteArray netName = propertyBytes(c, cookie.netName);
        const QByteArray name = propertyBytes(c, cookie.name);
        n.hasClass = !wmClass.isEmpty();
        const QList<QByteArray> parts = wmClass.split('\0');
        if (parts.size() >= 2)
            n.className = QString::fromLatin1(parts.at(1));
        n.title = !netName.isEmpty() ? QString::fromUtf8(netName) : QString::fromLatin1(name);
        names.append(n);
    }
    return names;
}

// Whether the X server hands out pixels of this depth as 32-bit words in our byte order.
bool hasRgb32Pixels(xcb_connection_t *connection, uint8_t depth)
{
    const xcb_setup_t *setup = xcb_get_setup(connection);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return false;
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem;
         xcb_format_next(&formats)) {
        if (formats.data->depth == depth)
            return formats.data->bits_per_pixel == 32;
    }
    return false;
}

} // namespace

namespace tessaris {

Result<> setX11WindowClass(X11Window window, const QByteArray &instance,
                           const QByteArray &className)
{
    Display *d = display();
    if (!d)
        return failure(QStringLiteral("No X server."));
    const QByteArray value = instance + '\0' + className + '\0';
    xcb_connection_t *c = d->connection.get();
    const auto error = own(
        xcb_request_check(c,
                          xcb_change_property_checked(c, XCB_PROP_MODE_REPLACE, window,
                                                      XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                                                      uint32_t(value.size()), value.constData())));
    if (error)
        return failure(QStringLiteral("The X server refused the window class (error %1).")
                           .arg(error->error_code));
    return {};
}

} // namespace tessaris

namespace {

tessaris::X11Window findWindow(const Display *d, const QString &ClassName, const QString &Title)
{
    xcb_connection_t *c = d->connection.get();
    // Top-level windows are the root's children, or, under a window manager that reparents,
    // the first windows with a WM_CLASS below its frames.
    QList<xcb_window_t> level {d->root};
    while (!level.isEmpty()) {
        QList<xcb_window_t> next;
        for (xcb_window_t parent : level) {
            const auto tree = own(xcb_query_tree_reply(c, xcb_query_tree(c, parent), nullptr));
            if (!tree)
                continue;
            const xcb_window_t *children = xcb_query_tree_children(tree.get());
            const int count = xcb_query_tree_children_length(tree.get());
            const QList<WindowNames> names = namesOf(*d, children, count);
            for (int i = 0; i < count; ++i) {
                if (!names[i].hasClass) {
                    next.append(children[i]);
                    continue;
                }
                if (names[i].className == ClassName && names[i].title == Title)
                    return children[i];
            }
        }
        level = next;
    }
    return 0;
}

} // namespace

tessaris::X11Window FindWindowByClassTitle(const QString &ClassName, const QString &Title)
{
    // A connection that broke (the X server restarted) shows only when used: open it again and
    // look once more.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const Display *d = display();
        if (!d)
            return 0;
        const tessaris::X11Window found = findWindow(d, ClassName, Title);
        if (found != 0 || !xcb_connection_has_error(d->connection.get()))
            return found;
    }
    return 0;
}

QImage CaptureWindowClient(tessaris::X11Window Window)
{
    Display *d = display();
    if (!d || Window == 0)
        return {};
    xcb_connection_t *c = d->connection.get();
    const auto attributes
        = own(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, Window), nullptr));
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
        return {};
    const auto geometry = own(xcb_get_geometry_reply(c, xcb_get_geometry(c, Window), nullptr));
    const auto rootGeometry = own(xcb_get_geometry_reply(c, xcb_get_geometry(c, d->root), nullptr));
    const auto origin = own(xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, Window, d->root, 0, 0), nullptr));
    if (!geometry || !rootGeometry || !origin || geometry->width == 0 || geometry->height == 0)
        return {};
    if ((geometry->depth != 24 && geometry->depth != 32) || !hasRgb32Pixels(c, geometry->depth))
        return {};

    // The X server returns only what lies on the screen: read that part of the window.
    const QRect window(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
    const QRect visible
        = window.intersected(QRect(0, 0, rootGeometry->width, rootGeometry->height));
    if (visible.isEmpty())
        return {};
    const QPoint offset = visible.topLeft() - window.topLeft();
    const auto image = own(
        xcb_get_image_reply(c,
                            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, Window, int16_t(offset.x()),
                                          int16_t(offset.y()), uint16_t(visible.width()),
                                          uint16_t(visible.height()), ~0u),
                            nullptr));
    if (!image)
        return {};
    const int bytesPerLine = visible.width() * 4;
    if (xcb_get_image_data_length(image.get()) < bytesPerLine * visible.height())
        return {};
    const QImage part(xcb_get_image_data(image.get()), visible.width(), visible.height(),
                      bytesPerLine, QImage::Format_RGB32);

    QImage result(geometry->width, geometry->height, QImage::Format_RGB32);
    result.fill(Qt::black);
    for (int y = 0; y < part.height(); ++y) {
        memcpy(result.scanLine(y + offset.y()) + offset.x() * 4, part.constScanLine(y),
               size_t(bytesPerLine));
    }
    return result;
}
