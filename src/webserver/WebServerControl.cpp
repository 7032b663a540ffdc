/*
 * Connects the web-server controls to the WebServer: a tick starts or stops it, and publish() then
 * signals whether the address and port boxes may be edited and whether the running indicator
 * shows. The same class checks the address, port and image-size text, builds the list of addresses
 * offered, and keeps the program's own folder from being served. Failures reach the user through
 * UserMessages rather than as errors.
 */
#include "webserver/WebServerControl.h"

#include "core/UserMessages.h"
#include "webserver/WebServer.h"

#include <QDir>
#include <QFileInfo>
#include <QHostAddress>

WebServerControl::WebServerControl(WebServer& server, UserMessages& messages, QObject* parent)
    : QObject(parent), server_(server), messages_(messages) {}

void WebServerControl::cbWebClick(bool ticked, const QString& address, const QString& portText) {
    bool failed = false;
    if (ticked && !server_.isActive()) {
        const int port = portFromText(portText);
        QString reason;
        if (!server_.start(address, port, &reason)) {
            failed = true;
            const QString where =
                address.trimmed().isEmpty() ? QStringLiteral("every address") : address.trimmed();
            messages_.inform(QStringLiteral("The web server could not start on %1, port %2: %3.")
                                 .arg(where, QString::number(port), reason));
        }
    } else if (!ticked) {
        server_.stop();
    }
    // Runs before startFailed, so a listener of that signal already sees the boxes enabled again
    // and the indicator hidden.
    publish(ticked);
    if (failed)
        Q_EMIT startFailed();
}

void WebServerControl::shutDown() {
    server_.stop();
    publish(false);
}

void WebServerControl::publish(bool ticked) {
    // Both signals are sent on every call, even when the values have not changed.
    boxesEnabled_ = !server_.isActive();
    indicatorVisible_ = ticked && server_.isActive();
    Q_EMIT boxesEnabledChanged(boxesEnabled_);
    Q_EMIT indicatorVisibleChanged(indicatorVisible_);
}

bool WebServerControl::setWebFolder(const QString& folder, const QString& programFolder,
                                    const QStringList& privateFiles) {
    // Set before the folder is checked, so the private list is in place even when the folder is
    // refused.
    server_.setPrivateFiles(privateFiles);
    if (!folder.isEmpty() && holdsFolder(folder, programFolder)) {
        // Clearing the folder makes every request get 404, rather than keeping the folder served
        // before.
        server_.setWebFolder(QString());
        messages_.inform(folderRefusal(folder));
        return false;
    }
    server_.setWebFolder(folder);
    return true;
}

bool WebServerControl::holdsFolder(const QString& outer, const QString& inner) {
    const auto resolved = [](const QString& path) {
        const QFileInfo info(path);
        const QString canonical = info.canonicalFilePath();
        // A path that does not exist cannot be made canonical, so it falls back to the cleaned
        // absolute path, with no links resolved.
        return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
    };
    const QString o = resolved(outer), i = resolved(inner);
    // The added slash stops /srv/web from counting as holding /srv/website. The root is tested
    // alone because "/" plus "/" is "//", which no clean path starts with.
    return o == i || o == QLatin1String("/") || i.startsWith(o + QLatin1Char('/'));
}

QString WebServerControl::folderRefusal(const QString& folder) {
    return QStringLiteral("The web folder %1 holds the program's own folder, with its settings "
                          "file: nothing is served from it. Choose another folder in More "
                          "Advanced Settings.")
        .arg(QDir::toNativeSeparators(folder));
}

void WebServerControl::boxWebAddressExit(const QString& text) {
    // An empty box is no mistake: it listens on every address.
    if (!text.trimmed().isEmpty() && !isValidAddress(text))
        messages_.inform(text + QStringLiteral(" is not a valid IP address."));
}

bool WebServerControl::isValidAddress(const QString& text) {
    const QStringList fields = text.trimmed().split(u'.');
    if (fields.size() < 4)
        return false;
    for (int i = 0; i < 4; ++i) {
        const QString& f = fields[i];
        bool ok = !f.isEmpty();
        // isDigit accepts digits from other scripts, so the code below 128 keeps the field to
        // ASCII 0 to 9.
        for (const QChar c : f)
            ok = ok && c.isDigit() && c.unicode() < 128;
        if (!ok || f.toInt(&ok) > 255 || !ok)
            return false;
    }
    return true;
}

int WebServerControl::portFromText(const QString& text) {
    bool ok = false;
    const int port = text.trimmed().toInt(&ok);
    // The range is not checked here. Text that is no number gives kDefaultPort.
    return ok ? port : kDefaultPort;
}

std::optional<QString> WebServerControl::checkedPort(const QString& text) {
    const QString trimmed = text.trimmed();
    // An empty box is accepted as an empty string, and only a bad number gives nullopt. A good one
    // comes back rewritten, so " 080 " becomes "80".
    if (trimmed.isEmpty())
        return QString();
    bool ok = false;
    const int port = trimmed.toInt(&ok);
    if (!ok || port < 1 || port > 65535)
        return std::nullopt;
    return QString::number(port);
}

QString WebServerControl::portRefusal(const QString& text) {
    return text + QStringLiteral(" is not a valid port: it must be a number from 1 to 65535.");
}

QSize WebServerControl::webImageSize(const QString& widthText, const QString& heightText) {
    auto read = [](const QString& text, int fallback) {
        bool ok = false;
        const int v = text.trimmed().toInt(&ok);
        // Anything outside 1 to 10000 takes the fallback, so "0" by "abc" gives 500 by 300.
        return ok && v >= 1 && v <= 10000 ? v : fallback;
    };
    return {read(widthText, 500), read(heightText, 300)};
}

QStringList WebServerControl::addressList() {
    return addressList(QNetworkInterface::allInterfaces());
}

QStringList WebServerControl::addressList(const QList<QNetworkInterface>& interfaces) {
    QStringList out;
    for (const QNetworkInterface& i : interfaces) {
        const auto flags = i.flags();
        if (!(flags & QNetworkInterface::IsUp) || (flags & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& e : i.addressEntries()) {
            const QHostAddress a = e.ip();
            if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
                out << a.toString();
        }
    }
    out.removeDuplicates();
    // Appended after the duplicates are removed, always as the last entry, so the list is never
    // empty.
    out << QStringLiteral("127.0.0.1");
    return out;
}

QString WebServerControl::startupAddress(const QStringList& addresses, const QString& stored) {
    // A stored loopback address is a choice to serve this machine only: swapping it for the
    // network address would open the server to the whole network.
    if (QHostAddress(stored.trimmed()).isLoopback())
        return stored;
    // An empty one is the choice of every address, which the machine's own address would narrow.
    if (stored.trimmed().isEmpty())
        return stored;
    QStringList own = addresses;
    own.removeAll(QStringLiteral("127.0.0.1"));
    return own.size() == 1 ? own.first() : stored;
}
