// Database errors are recognised by the engine's status codes, not by its
// English texts, which change between engine versions.
#include "services/erros.h"

#include "platform/db/error.h"
#include "services/numeracao.h"

namespace {

// "validation error for column "TABELA"."CAMPO", value ..." carries the column
// as its first argument; the name shown is the part after the table.
QString colunaDoErro(const db::Error& e)
{
    QString alvo = e.arguments().isEmpty() ? e.engineText() : e.arguments().first();
    const int ponto = alvo.lastIndexOf(QLatin1Char('.'));
    if (ponto >= 0)
        alvo = alvo.mid(ponto + 1);
    alvo.remove(QLatin1Char('"'));
    return alvo.trimmed();
}

} // namespace

TraducaoErro TraduzirExcecao(const std::exception& erro)
{
    // Worded for the user already.
    if (dynamic_cast<const ErroNumeroTomado*>(&erro) || dynamic_cast<const ErroRecusa*>(&erro))
        return {true, QString::fromUtf8(erro.what()), AcaoErro::Nenhuma};
    const auto* e = dynamic_cast<const db::Error*>(&erro);
    if (e && e->isRecordChanged())
        return {true, e->engineText(), AcaoErro::Nenhuma};
    if (!e || !e->isEngineError())
        return TraduzirMensagemErro(QString::fromUtf8(erro.what()));

    if (e->isShutdown())
        return TraduzirMensagemErro(QStringLiteral("connection shutdown"));
    if (e->isEngineUnavailable())
        return {true, QStringLiteral("O banco de dados do sistema não foi instalado ou foi removido..."),
                AcaoErro::InstalarMotor};
    if (e->isNetworkFailure())
        return TraduzirMensagemErro(QStringLiteral("Unable to complete network request to host"));
    if (e->isNotNull())
        return TraduzirMensagemErro(QStringLiteral("Field '%1' must have a value").arg(colunaDoErro(*e)));
    if (e->isUniqueViolation())
        return TraduzirMensagemErro(QStringLiteral("key violation"));
    if (e->isForeignKey())
        return TraduzirMensagemErro(QStringLiteral("master has detail records"));
    if (e->isLockConflict())
        return TraduzirMensagemErro(QStringLiteral("RECORD LOCKED BY ANOTHER USER."));
    if (e->isConversion())
        return TraduzirMensagemErro(QStringLiteral("Input value"));
    return TraduzirMensagemErro(e->engineText());
}
