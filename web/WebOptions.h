// vormel-web's command line:
//   vormel-web [--listen ADDR:PORT] [--server PATH] [--attach] [--service NAME] [--viewer]
#pragma once

#include <QString>
#include <QStringList>
#include <variant>

#include "web/PanelGateway.h"

namespace vormel {

// The options, or why the command line is wrong. defaultServer is the VormelDDEServer beside
// the program.
std::variant<TGatewayOptions, QString> ReadWebOptions(const QStringList& arguments,
                                                      const QString& defaultServer);

}  // namespace vormel
