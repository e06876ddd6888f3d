#include "x11windows.h"

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <sys/ipc.h>
#include <sys/shm.h>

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

struct ShmDetacher
{
    void operator()(void *address) const { shmdt(address); }
};

// A shared memory segment that the X server writes window pictures into (MIT-SHM): the pixels
// then need not travel through the connection's socket.
struct ShmSegment
{
    std::unique_ptr<void, ShmDetacher> address;
    size_t size = 0;
    xcb_shm_seg_t id = 0;
};

struct Display
{
    QByteArray name; // the DISPLAY it was opened for
    ConnectionPtr connection;
    xcb_window_t root = 0;
    xcb_atom_t netWmName = XCB_ATOM_NONE;
    xcb_atom_t utf8String = XCB_ATOM_NONE;
    enum class Shm { Unknown, Usable, Unusable } shm = Shm::Unknown;
    ShmSegment segment; // the server drops its side with the connection
};

xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    const auto reply = own(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// One connection for each thread that asks (the studio's main thread, its preview capture),
// opened on first use and again after it broke or DISPLAY changed; closed when the thread ends.
Display *display()
{
    thread_local Display shared;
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

// A segment of at least Bytes attached to the X server, or null when the server has no MIT-SHM
// or cannot reach our memory (a remote server): captures then take the plain way.
const ShmSegment *shmSegment(Display &d, size_t bytes)
{
    xcb_connection_t *c = d.connection.get();
    if (d.shm == Display::Shm::Unknown) {
        // A request of an extension the server lacks would close the connection: ask first.
        const xcb_query_extension_reply_t *extension = xcb_get_extension_data(c, &xcb_shm_id);
        const auto version = extension && extension->present
            ? own(xcb_shm_query_version_reply(c, xcb_shm_query_version(c), nullptr))
            : ReplyPtr<xcb_shm_query_version_reply_t>(nullptr, &std::free);
        d.shm = version ? Display::Shm::Usable : Display::Shm::Unusable;
    }
    if (d.shm == Display::Shm::Unusable)
        return nullptr;
    if (d.segment.size >= bytes)
        return &d.segment;
    if (d.segment.address)
        xcb_shm_detach(c, d.segment.id);
    d.segment = ShmSegment {};
    const int shmId = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (shmId < 0) {
        d.shm = Display::Shm::Unusable;
        return nullptr;
    }
    void *address = shmat(shmId, nullptr, 0);
    const xcb_shm_seg_t id = xcb_generate_id(c);
    bool attached = false;
    if (address != reinterpret_cast<void *>(-1)) {
        d.segment.address.reset(address);
        attached = !own(xcb_request_check(c, xcb_shm_attach_checked(c, id, uint32_t(shmId), 0)));
    }
    // Marked for removal at once: the memory goes when both sides have detached, also when the
    // program ends abruptly.
    shmctl(shmId, IPC_RMID, nullptr);
    if (!attached) {
        d.segment = ShmSegment {};
        d.shm = Display::Shm::Unusable;
        return nullptr;
    }
    d.segment.size = bytes;
    d.segment.id = id;
    return &d.segment;
}

// The pixels of Area of the window into the segment; false when the server refused.
bool readThroughShm(Display &d, xcb_window_t window, const QRect &area)
{
    const ShmSegment *segment = shmSegment(d, size_t(area.width()) * size_t(area.height()) * 4);
    if (!segment)
        return false;
    xcb_connection_t *c = d.connection.get();
    xcb_generic_error_t *error = nullptr;
    const auto reply = own(xcb_shm_get_image_reply(
        c,
        xcb_shm_get_image(c, window, int16_t(area.x()), int16_t(area.y()), uint16_t(area.width()),
                          uint16_t(area.height()), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, segment->id, 0),
        &error));
    std::free(error);
    return reply && reply->size >= uint32_t(area.width()) * uint32_t(area.height()) * 4;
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

namespace {

QImage captureWindow(Display *d, xcb_window_t Window)
{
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
    const QRect area(offset, visible.size());
    const int bytesPerLine = visible.width() * 4;
    // Through shared memory where the server offers it, else in the reply; the same pixels.
    const uchar *pixels = nullptr;
    ReplyPtr<xcb_get_image_reply_t> image(nullptr, &std::free);
    if (readThroughShm(*d, Window, area)) {
        pixels = static_cast<const uchar *>(d->segment.address.get());
    } else {
        image = own(xcb_get_image_reply(
            c,
            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, Window, int16_t(area.x()),
                          int16_t(area.y()), uint16_t(area.width()), uint16_t(area.height()), ~0u),
            nullptr));
        if (!image || xcb_get_image_data_length(image.get()) < bytesPerLine * visible.height())
            return {};
        pixels = xcb_get_image_data(image.get());
    }

    QImage result(geometry->width, geometry->height, QImage::Format_RGB32);
    if (area.size() != result.size())
        result.fill(Qt::black);
    for (int y = 0; y < visible.height(); ++y) {
        memcpy(result.scanLine(y + offset.y()) + offset.x() * 4,
               pixels + qsizetype(y) * bytesPerLine, size_t(bytesPerLine));
    }
    return result;
}

} // namespace

QImage CaptureWindowClient(tessaris::X11Window Window)
{
    if (Window == 0)
        return {};
    // As the lookup: a broken connection is opened again and the capture tried once more.
    for (int attempt = 0; attempt < 2; ++attempt) {
        Display *d = display();
        if (!d)
            return {};
        QImage picture = captureWindow(d, Window);
        if (!picture.isNull() || !xcb_connection_has_error(d->connection.get()))
            return picture;
    }
    return {};
}
