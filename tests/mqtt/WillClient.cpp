// A program that connects to the broker on 127.0.0.1:<port> through MqttLink, with its last will
// on <topic>, says "connected" once the broker accepted it, and waits to be killed: the broker's
// side of a program that dies.
#include "mqtt/MqttLink.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <port> <availability topic>\n", argv[0]);
        return 2;
    }
    MqttOptions options;
    options.port = QString::fromUtf8(argv[1]).toInt();
    options.clientId = QStringLiteral("will-client");
    MqttLink link;
    QObject::connect(&link, &MqttLink::stateChanged, [](MqttLink::State state, const QString&) {
        if (state == MqttLink::State::Connected) {
            std::puts("connected");
            std::fflush(stdout);
        }
    });
    link.start(options, QString::fromUtf8(argv[2]));
    return app.exec();
}
