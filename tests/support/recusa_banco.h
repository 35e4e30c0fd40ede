#pragma once
// A write the database refuses for one test: a trigger fails the statements
// it is declared for ("BEFORE UPDATE", ...) on the rows meeting a condition,
// as a refused row, a check or a lost connection would fail a save's step.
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

    RecusaDoBanco(Executar executar, const QString& tabela, const QString& quando, const QString& condicao)
        // Names hold 31 characters.
        : executar_(std::move(executar)), nome_((QStringLiteral("TESTE_RECUSA_") + tabela).left(31))
    {
        executar_(QStringLiteral("CREATE OR ALTER TRIGGER %1 FOR %2 %3 AS DECLARE RECUSA INTEGER; BEGIN "
                                 "IF (%4) THEN RECUSA = 1 / 0; END")
                      .arg(nome_, tabela, quando, condicao));
        ui::Application::setExceptionHandler([this](const std::exception& e) { erros << QString::fromUtf8(e.what()); });
    }
    ~RecusaDoBanco()
    {
        ui::Application::setExceptionHandler({});
        executar_(QStringLiteral("DROP TRIGGER ") + nome_);
    }
    RecusaDoBanco(const RecusaDoBanco&) = delete;
    RecusaDoBanco& operator=(const RecusaDoBanco&) = delete;

    QStringList erros;

private:
    Executar executar_;
    QString nome_;
};

} // namespace testsupport
