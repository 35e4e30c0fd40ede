#pragma once
// The title histories' windows walk the index of their order from the
// window's bound: for every key, balance filter and direction of a bounded
// window, the statement names that walk (the engine's own choice depends on
// statistics and has read a whole company through another index beside it)
// and the plan of the table `apelido` is that walk alone.
#include "frames/historico_titulos.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QRegularExpression>

#include <functional>
#include <gtest/gtest.h>

namespace testsupport {

inline void EsperarJanelasPeloIndiceDaOrdem(
    db::Transaction& tr, const QString& apelido,
    const std::function<CondicaoHistorico(ModoHistorico, const QString&, bool)>& condicao,
    const std::function<QString(SituacaoHistorico, ModoHistorico, const CondicaoHistorico&, bool)>& sql)
{
    const struct {
        ModoHistorico modo;
        const char* texto;
    } chaves[] = {
        {ModoHistorico::NumeroParcela, ""}, {ModoHistorico::Nome, ""},       {ModoHistorico::Nome, "MADEIRAS"},
        {ModoHistorico::Emissao, ""},       {ModoHistorico::Emissao, "01/06/2024"},
        {ModoHistorico::Vencimento, ""},    {ModoHistorico::Vencimento, "01/06/2024"},
        {ModoHistorico::Valor, ""},         {ModoHistorico::Valor, "150,00"},
        {ModoHistorico::Referencia, ""},    {ModoHistorico::Referencia, "ABC"},
    };
    const QRegularExpression caminhada(QStringLiteral("\\(%1 ORDER \"?IDX\\w+\"?\\)").arg(apelido));
    for (const auto& k : chaves)
        for (SituacaoHistorico s : {SituacaoHistorico::Pendentes, SituacaoHistorico::Pagos, SituacaoHistorico::Todos})
            for (bool crescente : {true, false}) {
                const CondicaoHistorico c = condicao(k.modo, QString::fromUtf8(k.texto), crescente);
                ASSERT_TRUE(c.limitaOrdem) << k.texto;
                const QString texto = sql(s, k.modo, c, crescente);
                EXPECT_TRUE(texto.contains(QStringLiteral(" PLAN (%1 ORDER ").arg(apelido))) << texto.toStdString();
                const QString plano = db::Query(tr, texto).plan();
                EXPECT_TRUE(caminhada.match(plano).hasMatch())
                    << "key " << static_cast<int>(k.modo) << " '" << k.texto << "' state " << static_cast<int>(s)
                    << (crescente ? " ascending" : " descending") << ": " << plano.toStdString();
            }
}

} // namespace testsupport
