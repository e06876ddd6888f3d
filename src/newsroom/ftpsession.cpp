#include "ftpsession.h"

#include <QUrl>

#include <curl/curl.h>

#include <poll.h>

namespace newsroom {

namespace {

// libcurl wants one global initialisation before the first handle; a function-local static runs
// it once, thread-safely.
void ensureCurlGlobal()
{
    static const bool initialised = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == 0; }();
    Q_UNUSED(initialised);
}

size_t appendBytes(char *data, size_t size, size_t count, void *target)
{
    static_cast<QByteArray *>(target)->append(data, qsizetype(size * count));
    return size * count;
}

size_t appendLine(char *data, size_t size, size_t count, void *target)
{
    static_cast<QList<QByteArray> *>(target)->append(QByteArray(data, qsizetype(size * count)));
    return size * count;
}

int checkCancel(void *flag, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<std::atomic<bool> *>(flag)->load() ? 1 : 0;
}

// The folder name of a 257 reply: the text between the first quote and the closing quote, with
// doubled quotes standing for one.
QString folderFromPwdReply(const QByteArray &line)
{
    const QString text = QString::fromUtf8(line).trimmed();
    const qsizetype open = text.indexOf(u'"');
    if (open < 0)
        return text.mid(4).trimmed();
    QString folder;
    for (qsizetype i = open + 1; i < text.size(); ++i) {
        if (text[i] == u'"') {
            if (i + 1 < text.size() && text[i + 1] == u'"') {
                folder += u'"';
                ++i;
                continue;
            }
            break;
        }
        folder += text[i];
    }
    return folder;
}

} // namespace

struct FtpSession::Perform
{
    QByteArray url;
    bool noBody = false;
    QByteArray customRequest;
    QByteArray quote;
    QByteArray body;
    QList<QByteArray> replies;
};

void FtpSession::CurlDeleter::operator()(void *handle) const
{
    curl_easy_cleanup(static_cast<CURL *>(handle));
}

FtpSession::FtpSession()
{
    ensureCurlGlobal();
}

FtpSession::~FtpSession() = default;

void FtpSession::configure(const FtpOptions &options)
{
    disconnect();
    m_options = options;
}

tessaris::Result<> FtpSession::connect()
{
    if (isConnected())
        return {};
    m_folder.clear();
    Perform request;
    request.url = folderUrl({});
    if (request.url.isEmpty())
        return tessaris::failure(
            QStringLiteral("Invalid FTP server address: %1").arg(m_options.host));
    request.noBody = true;
    auto done = perform(request);
    if (!done) {
        dropConnection();
        m_state = State::Disconnected;
        return done;
    }
    m_state = State::Connected;
    return {};
}

void FtpSession::disconnect()
{
    m_curl.reset(); // sends QUIT on a live connection and closes it
    m_state = State::Disconnected;
    m_folder.clear();
}

bool FtpSession::isConnected()
{
    if (m_state != State::Connected)
        return false;
    curl_socket_t socket = CURL_SOCKET_BAD;
    if (!m_curl
        || curl_easy_getinfo(static_cast<CURL *>(m_curl.get()), CURLINFO_ACTIVESOCKET, &socket)
            != CURLE_OK
        || socket == CURL_SOCKET_BAD) {
        dropConnection();
        return false;
    }
    // Between commands the server has nothing to say: a readable control connection means it
    // closed it or announced that it is about to (421).
    pollfd probe {socket, POLLIN | POLLRDHUP, 0};
    if (::poll(&probe, 1, 0) != 0) {
        dropConnection();
        return false;
    }
    return true;
}

tessaris::Result<> FtpSession::changeFolder(const QString &folder)
{
    if (!isConnected())
        return tessaris::failure(QStringLiteral("Not connected."));
    Perform request;
    request.url = folderUrl(folder);
    request.noBody = true;
    auto done = perform(request);
    if (done)
        m_folder = folder;
    return done;
}

tessaris::Result<QString> FtpSession::currentFolder()
{
    if (!isConnected())
        return tessaris::failure(QStringLiteral("Not connected."));
    Perform request;
    request.url = folderUrl(m_folder);
    request.noBody = true;
    request.quote = "PWD";
    auto done = perform(request);
    if (!done)
        return tl::unexpected(done.error());
    // The reply to our PWD is the last 257 line: libcurl asks PWD itself after logging in.
    for (qsizetype i = request.replies.size() - 1; i >= 0; --i) {
        if (request.replies[i].startsWith("257"))
            return folderFromPwdReply(request.replies[i]);
    }
    return tessaris::failure(QStringLiteral("The server did not name its current folder."));
}

tessaris::Result<QString> FtpSession::list(const QString &arguments)
{
    if (!isConnected())
        return tessaris::failure(QStringLiteral("Not connected."));
    Perform request;
    request.url = folderUrl(m_folder);
    request.customRequest = "LIST";
    if (!arguments.isEmpty())
        request.customRequest += ' ' + arguments.toUtf8();
    auto done = perform(request);
    if (!done)
        return tl::unexpected(done.error());
    return QString::fromUtf8(request.body);
}

tessaris::Result<QString> FtpSession::retrieveText(const QString &name)
{
    if (!isConnected())
        return tessaris::failure(QStringLiteral("Not connected."));
    Perform request;
    request.url = folderUrl(m_folder) + QUrl::toPercentEncoding(name);
    auto done = perform(request);
    if (!done)
        return tl::unexpected(done.error());
    return QString::fromUtf8(request.body);
}

QByteArray FtpSession::folderUrl(const QString &folder) const
{
    QUrl base;
    base.setScheme(QStringLiteral("ftp"));
    base.setHost(m_options.host, QUrl::StrictMode);
    base.setPort(m_options.port);
    if (m_options.host.isEmpty() || !base.isValid())
        return {};
    // The whole folder goes into one CWD (single-CWD method), so a "/" inside it is encoded and
    // the folder reaches the server exactly as given.
    QByteArray url = base.toEncoded() + '/';
    if (!folder.isEmpty())
        url += QUrl::toPercentEncoding(folder) + '/';
    return url;
}

tessaris::Result<> FtpSession::perform(Perform &request)
{
    if (!m_curl)
        m_curl.reset(curl_easy_init());
    CURL *curl = static_cast<CURL *>(m_curl.get());
    if (!curl)
        return tessaris::failure(QStringLiteral("The FTP client could not be created."));
    if (request.url.isEmpty())
        return tessaris::failure(
            QStringLiteral("Invalid FTP server address: %1").arg(m_options.host));

    // A reset keeps the open connection; every option is set again for this command.
    curl_easy_reset(curl);
    char errorBuffer[CURL_ERROR_SIZE] = {};
    const QByteArray user = m_options.user.toUtf8();
    const QByteArray password = m_options.password.toUtf8();
    const QByteArray caFile = m_options.caFile.toLocal8Bit();
    curl_slist *quote = nullptr;

    curl_easy_setopt(curl, CURLOPT_URL, request.url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(m_options.connectTimeoutMs));
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT,
                     long(std::max(1, m_options.responseTimeoutMs / 1000)));
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME,
                     long(std::max(1, m_options.responseTimeoutMs / 1000)));
    curl_easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_SINGLECWD));
    curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, m_options.binary ? 0L : 1L);
    // Newsroom servers refuse SIZE; binary transfers would stop at that refusal otherwise.
    curl_easy_setopt(curl, CURLOPT_IGNORE_CONTENT_LENGTH, 1L);
    if (!m_options.passive)
        curl_easy_setopt(curl, CURLOPT_FTPPORT, "-");
    if (m_options.secure) {
        curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
        curl_easy_setopt(curl, CURLOPT_FTPSSLAUTH, long(CURLFTPAUTH_TLS));
        curl_easy_setopt(curl, CURLOPT_SSLVERSION,
                         long(CURL_SSLVERSION_TLSv1_2) | long(CURL_SSLVERSION_MAX_TLSv1_2));
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!caFile.isEmpty())
            curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
    }
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, checkCancel);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &m_cancel);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBytes);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &request.body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, appendLine);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &request.replies);
    if (request.noBody)
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    if (!request.customRequest.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.customRequest.constData());
    if (!request.quote.isEmpty()) {
        quote = curl_slist_append(nullptr, request.quote.constData());
        curl_easy_setopt(curl, CURLOPT_QUOTE, quote);
    }

    const CURLcode code = curl_easy_perform(curl);
    curl_slist_free_all(quote);
    // The error buffer is ours and ends with this call.
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    if (code == CURLE_OK)
        return {};

    const QString message = errorText(code, QByteArray(errorBuffer));
    curl_socket_t socket = CURL_SOCKET_BAD;
    if (m_state == State::Connected
        && (curl_easy_getinfo(curl, CURLINFO_ACTIVESOCKET, &socket) != CURLE_OK
            || socket == CURL_SOCKET_BAD))
        dropConnection();
    return tessaris::failure(message);
}

QString FtpSession::errorText(int code, const QByteArray &detail) const
{
    QString message = QString::fromUtf8(curl_easy_strerror(CURLcode(code)));
    if (code == CURLE_ABORTED_BY_CALLBACK)
        message = QStringLiteral("FTP transfer cancelled");
    else if (!detail.isEmpty())
        message += QStringLiteral(": ") + QString::fromUtf8(detail).trimmed();
    // A server may echo what it was sent; the password never leaves in an error text.
    if (!m_options.password.isEmpty())
        message.replace(m_options.password, QStringLiteral("***"));
    return message;
}

void FtpSession::dropConnection()
{
    m_curl.reset();
    if (m_state == State::Connected)
        m_state = State::Dropped;
    m_folder.clear();
}

} // namespace newsroom
