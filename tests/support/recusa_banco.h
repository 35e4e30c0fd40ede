#pragma once
// A write the database refuses for one test: a trigger fails the statements
// (or the commits) it is declared for while a condition holds, as a refused
// row, a check or a lost connection would fail a save's step.
// The trigger goes with the object. What a screen's action throws meanwhile
// reaches the program's handler, which keeps it in `erros`.
#include "platform/ui/application.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace testsupport {

class RecusaDoBanco {
public:
    using Executar = std::function<void(const QString&)>;

    // `evento`: "FOR ORDEM_SERVICO BEFORE UPDATE", "ACTIVE ON TRANSACTION COMMIT".
    RecusaDoBanco(Executar executar, const QString& evento, const QString& condicao)
        : executar_(std::move(executar))
    {
        executar_(QStringLiteral("CREATE OR ALTER TRIGGER TESTE_RECUSA %1 AS DECLARE RECUSA INTEGER; BEGIN "
                                 "IF (%2) THEN RECUSA = 1 / 0; END")
                      .arg(evento, condicao));
        ui::Application::setExceptionHandler([this](const std::exception& e) { erros << QString::fromUtf8(e.what()); });
    }
    ~RecusaDoBanco()
    {
        ui::Application::setExceptionHandler({});
        executar_(QStringLiteral("DROP TRIGGER TESTE_RECUSA"));
    }
    RecusaDoBanco(const RecusaDoBanco&) = delete;
    RecusaDoBanco& operator=(const RecusaDoBanco&) = delete;

    QStringList erros;

private:
    Executar executar_;
};

} // namespace testsupport
