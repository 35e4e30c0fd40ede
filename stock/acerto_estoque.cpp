#include "stock/acerto_estoque.h"

#include "services/lancamento_estoque.h"
#include "services/repeticao.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"

MovimentoAcerto CalcularAcerto(TipoAcerto tipo, double saldo, double quantidade)
{
    const QString saida = QStringLiteral("Saída"), entrada = QStringLiteral("Entrada");
    saldo = os::roundHalfAway(saldo, 3);
    quantidade = os::roundHalfAway(quantidade, 3);
    switch (tipo) {
    case TipoAcerto::Saida:
        return {saida, quantidade, os::roundHalfAway(saldo - quantidade, 3)};
    case TipoAcerto::Entrada:
        return {entrada, quantidade, os::roundHalfAway(saldo + quantidade, 3)};
    case TipoAcerto::EstoqueAtual:
        if (quantidade > saldo)
            return {entrada, os::roundHalfAway(quantidade - saldo, 3), quantidade};
        return {saida, os::roundHalfAway(saldo - quantidade, 3), quantidade};
    }
    return {};
}

ResultadoAcerto GravarAcertoEstoque(db::Transaction& tr, int empresa, int material, TipoAcerto tipo,
                                    double quantidade, double custoPadrao, int usuario, const QDateTime& agora)
{
    ResultadoAcerto r;
    repeticao::repetirNaTransacao(tr, QStringLiteral("ACERTO_ESTOQUE"), QStringLiteral("PRODUTO %1").arg(material), [&] {
        r = {};
        if (material <= 0) {
            r.mensagem = MensagemMaterialInexistente;
            return;
        }
        auto p = repeticao::abrirComTrava(
            tr, QStringLiteral("SELECT SALDO FROM PRODUTO WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"),
            [&](db::Query& q) {
                q.setInt(QStringLiteral("EMPRESA"), empresa);
                q.setInt(QStringLiteral("CADASTRO"), material);
            },
            QStringLiteral("PRODUTO %1").arg(material));
        if (p->isEmpty()) {
            r.mensagem = MensagemMaterialInexistente;
            return;
        }
        r.saldoAnterior = os::roundHalfAway(p->field(QStringLiteral("SALDO")).asDouble(), 3);
        p->close();
        r.movimento = CalcularAcerto(tipo, r.saldoAnterior, quantidade);

        // The number follows the material's own adjustments, under its lock.
        db::Query m(tr, QStringLiteral("SELECT MAX(SEQ) FROM ACERTO_ESTOQUE_MATERIA_PRIMA WHERE EMPRESA = :EMPRESA AND "
                                       "MATERIA_PRIMA = :MATERIA_PRIMA"));
        m.setInt(QStringLiteral("EMPRESA"), empresa);
        m.setInt(QStringLiteral("MATERIA_PRIMA"), material);
        m.open();
        r.seq = m.field(0).asInt() + 1;
        m.close();

        db::Query ins(tr, QStringLiteral("INSERT INTO ACERTO_ESTOQUE_MATERIA_PRIMA (EMPRESA, MATERIA_PRIMA, SEQ, DATA, "
                                         "SALDO_ANTERIOR, TIPO, QUANTIDADE, SALDO_ATUAL, USUARIO_SISTEMA) VALUES "
                                         "(:EMPRESA, :MATERIA_PRIMA, :SEQ, :DATA, :SALDO_ANTERIOR, :TIPO, :QUANTIDADE, "
                                         ":SALDO_ATUAL, :USUARIO)"));
        ins.setInt(QStringLiteral("EMPRESA"), empresa);
        ins.setInt(QStringLiteral("MATERIA_PRIMA"), material);
        ins.setInt(QStringLiteral("SEQ"), r.seq);
        ins.setDateTime(QStringLiteral("DATA"), QDateTime(agora.date(), QTime(0, 0)));
        ins.setDouble(QStringLiteral("SALDO_ANTERIOR"), r.saldoAnterior);
        ins.setString(QStringLiteral("TIPO"), r.movimento.tipo);
        ins.setDouble(QStringLiteral("QUANTIDADE"), r.movimento.quantidade);
        ins.setDouble(QStringLiteral("SALDO_ATUAL"), r.movimento.saldoAtual);
        ins.setInt(QStringLiteral("USUARIO"), usuario);
        ins.execute();

        // The ledger keeps the adjustment, so its running balance stays the material's.
        if (r.movimento.quantidade > 0) {
            const bool entrada = r.movimento.tipo == QLatin1String("Entrada");
            GravarMovimentacaoEstoque(tr, material,
                                      (entrada ? QStringLiteral("Entrada - ") : QStringLiteral("Saida - ")) +
                                          HistoricoAcertoEstoque,
                                      entrada ? r.movimento.quantidade : 0.0, entrada ? 0.0 : r.movimento.quantidade,
                                      agora);
        }

        db::Query u(tr, QStringLiteral("UPDATE PRODUTO SET SALDO = :SALDO, PRECO_CUSTO = :PRECO_CUSTO WHERE EMPRESA = "
                                       ":EMPRESA AND CADASTRO = :CADASTRO"));
        u.setDouble(QStringLiteral("SALDO"), r.movimento.saldoAtual);
        u.setDouble(QStringLiteral("PRECO_CUSTO"), os::roundHalfAway(custoPadrao, 3));
        u.setInt(QStringLiteral("EMPRESA"), empresa);
        u.setInt(QStringLiteral("CADASTRO"), material);
        u.execute();
        r.gravado = true;
    });
    return r;
}
