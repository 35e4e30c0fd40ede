#include "treasury/cheques_emitidos.h"

#include "services/globais.h"
#include "services/lancamento_conta.h"
#include "services/repeticao.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"

#include <QDateTime>

namespace {

QString documentoChequeEmitido(int numero) { return QStringLiteral("Cheque Emitido Nº %1").arg(numero); }

QString mensagemJaBaixado(int numero)
{
    return QStringLiteral("O cheque de número %1 já se encontra Baixado. Verifique...").arg(numero);
}

ChequeEmitido chequeEmitidoLido(db::Query& q)
{
    ChequeEmitido c;
    c.numero = q.field("NUMERO").asInt();
    c.numeroCheque = q.field("NUMERO_CHEQUE").asInt();
    c.conta = q.field("CONTA").asInt();
    c.descricaoConta = q.field("DESCRICAO_CONTA").asString();
    c.emissao = q.field("EMISSAO").asDate();
    c.vencimento = q.field("VENCIMENTO").asDate();
    c.dataBaixa = q.field("DATA_BAIXA").asDate();
    c.valor = q.field("VALOR").asDouble();
    c.observacao = q.field("OBSERVACAO").asString();
    c.status = q.field("STATUS").asString();
    return c;
}

const char* const SelecaoChequesEmitidos =
    "SELECT CH.NUMERO, CH.NUMERO_CHEQUE, CH.EMISSAO, CH.VENCIMENTO, CH.VALOR, CH.DATA_BAIXA, CH.OBSERVACAO, "
    "CH.EMPRESA, CH.CONTA, CO.DESCRICAO AS DESCRICAO_CONTA, CH.STATUS "
    "FROM CHEQUE_EMITIDO CH LEFT JOIN CONTA CO ON CO.EMPRESA = CH.EMPRESA AND CO.CADASTRO = CH.CONTA ";

ChequeEmitido chequeEmitidoExistente(db::Transaction& tr, int numero)
{
    db::Query q(tr, QString::fromLatin1(SelecaoChequesEmitidos) +
                        QStringLiteral("WHERE CH.EMPRESA = :EMPRESA AND CH.NUMERO = :NUMERO"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("NUMERO", numero);
    q.open();
    if (q.isEmpty())
        throw AlteradoPorOutroUsuario(documentoChequeEmitido(numero));
    return chequeEmitidoLido(q);
}

void conferirDataBaixaEmitido(const QDate& data, const ChequeEmitido& c)
{
    if (!data.isValid())
        throw ErroMovimentoConta(QStringLiteral("Data da Baixa não Informada ou Inválida. Verifique..."));
    if (c.emissao.isValid() && c.emissao > data)
        throw ErroMovimentoConta(QStringLiteral("Data da Baixa não pode ser menor que a data de emissão. Verifique"));
}

// Moves the stored row only while it still stands as read; 0 rows means
// another station moved it first.
qint64 gravarBaixaEmitido(db::Transaction& tr, int numero, const QString& de, bool baixadoAntes, const QString& para,
                          const QDate& data)
{
    db::Query q(tr, QStringLiteral("UPDATE CHEQUE_EMITIDO SET STATUS = :PARA, DATA_BAIXA = :DATA WHERE EMPRESA = "
                                   ":EMPRESA AND NUMERO = :NUMERO AND STATUS = :DE AND DATA_BAIXA IS ") +
                        (baixadoAntes ? QStringLiteral("NOT NULL") : QStringLiteral("NULL")));
    q.setString("PARA", para);
    q.setDate("DATA", data);
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("NUMERO", numero);
    q.setString("DE", de);
    return q.execute();
}

void lancarChequeEmitido(db::Transaction& tr, const ChequeEmitido& c, const QString& tipo, const QString& historico,
                         const QDate& data)
{
    const double valor = os::roundHalfAway(c.valor, 2);
    if (c.conta <= 0 || valor <= 0)
        return;
    LancarContaCorrente(tr, c.conta, historico, c.observacao, tipo, {}, data.toString(QStringLiteral("dd/MM/yyyy")),
                        valor, 0);
}

void operacaoEmitido(db::Transaction& tr, const QString& savepoint, const QString& registro,
                     const std::function<void()>& passo)
{
    tr.ensureActive();
    repeticao::repetirNaTransacao(tr, savepoint, registro, passo);
}

const QList<QPair<QString, QString>>& ordensColunaEmitidos()
{
    static const QList<QPair<QString, QString>> ordens = {
        {QStringLiteral("Número"), QStringLiteral("ORDER BY CH.NUMERO")},
        {QStringLiteral("Nº Cheque"), QStringLiteral("ORDER BY CH.NUMERO_CHEQUE")},
        {QStringLiteral("Emissão"), QStringLiteral("ORDER BY CH.EMISSAO, CH.NUMERO_CHEQUE")},
        {QStringLiteral("Vecto"), QStringLiteral("ORDER BY CH.VENCIMENTO, CH.NUMERO_CHEQUE")},
        {QStringLiteral("Valor"), QStringLiteral("ORDER BY CH.VALOR, CH.NUMERO_CHEQUE")},
        {QStringLiteral("Baixa"), QStringLiteral("ORDER BY CH.DATA_BAIXA, CH.NUMERO_CHEQUE")},
    };
    return ordens;
}

} // namespace

QString OrdemColunaEmitidos(const QString& titulo)
{
    for (const auto& o : ordensColunaEmitidos())
        if (o.first == titulo)
            return o.second;
    return {};
}

QList<ChequeEmitido> ListarChequesEmitidos(db::Transaction& tr, int conta, SituacaoListaEmitidos situacao,
                                           const FiltroChequesEmitidos& filtro, const QString& ordem)
{
    tr.ensureActive();
    QString sql = QString::fromLatin1(SelecaoChequesEmitidos) +
                  QStringLiteral("WHERE CH.EMPRESA = :EMPRESA AND CH.CONTA = :CONTA ");
    if (situacao != SituacaoListaEmitidos::Todos)
        sql += QStringLiteral("AND CH.STATUS = :STATUS ");
    if (filtro.fornecedor > 0)
        sql += QStringLiteral("AND CH.FORNECEDOR = :FORNECEDOR ");
    // Whole days: a cheque stamped late on the last day is still inside.
    const bool emissao = filtro.emissaoInicial.isValid() && filtro.emissaoFinal.isValid();
    const bool vencimento = filtro.vencimentoInicial.isValid() && filtro.vencimentoFinal.isValid();
    if (emissao)
        sql += QStringLiteral("AND CH.EMISSAO >= :EMISSAO_INICIAL AND CH.EMISSAO < :EMISSAO_FINAL ");
    if (vencimento)
        sql += QStringLiteral("AND CH.VENCIMENTO >= :VENCIMENTO_INICIAL AND CH.VENCIMENTO < :VENCIMENTO_FINAL ");
    // Only the clauses of the column table reach the text.
    bool ordemConhecida = ordem == OrdemInicialEmitidos;
    for (const auto& o : ordensColunaEmitidos())
        ordemConhecida = ordemConhecida || o.second == ordem;
    sql += ordemConhecida ? ordem : OrdemInicialEmitidos;
    db::Query q(tr, sql);
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("CONTA", conta);
    if (situacao != SituacaoListaEmitidos::Todos)
        q.setString("STATUS", situacao == SituacaoListaEmitidos::Pendentes ? ChequeEmitidoPendente : ChequeEmitidoBaixado);
    if (filtro.fornecedor > 0)
        q.setInt("FORNECEDOR", filtro.fornecedor);
    if (emissao) {
        q.setDateTime("EMISSAO_INICIAL", filtro.emissaoInicial.startOfDay());
        q.setDateTime("EMISSAO_FINAL", filtro.emissaoFinal.addDays(1).startOfDay());
    }
    if (vencimento) {
        q.setDateTime("VENCIMENTO_INICIAL", filtro.vencimentoInicial.startOfDay());
        q.setDateTime("VENCIMENTO_FINAL", filtro.vencimentoFinal.addDays(1).startOfDay());
    }
    q.open();
    QList<ChequeEmitido> r;
    for (q.first(); !q.eof(); q.next())
        r << chequeEmitidoLido(q);
    return r;
}

int AdiantamentoDoChequeEmitido(db::Transaction& tr, int numero)
{
    tr.ensureActive();
    db::Query q(tr, QStringLiteral("SELECT IACE.NUMERO FROM IT_ADIANT_PAG_CHEQUE_EMIT IACE WHERE IACE.EMPRESA = "
                                   ":EMPRESA AND IACE.NUMERO_CHEQUE = :NUMERO"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("NUMERO", numero);
    q.open();
    return q.isEmpty() ? 0 : q.field("NUMERO").asInt();
}

void BaixarChequesEmitidos(db::Transaction& tr, const QList<int>& numeros, const QDate& data)
{
    if (numeros.isEmpty())
        throw ErroMovimentoConta(QStringLiteral("Nenhum registro selecionado. Verifique..."));
    operacaoEmitido(tr, QStringLiteral("BAIXA_CHEQUE_EMITIDO"), documentoChequeEmitido(numeros.first()), [&] {
        // Every cheque is checked before the first is written.
        QList<ChequeEmitido> cheques;
        for (int numero : numeros) {
            const ChequeEmitido c = chequeEmitidoExistente(tr, numero);
            if (c.dataBaixa.isValid() || c.status != ChequeEmitidoPendente)
                throw ErroMovimentoConta(mensagemJaBaixado(numero));
            conferirDataBaixaEmitido(data, c);
            cheques << c;
        }
        for (const ChequeEmitido& c : cheques) {
            if (gravarBaixaEmitido(tr, c.numero, ChequeEmitidoPendente, false, ChequeEmitidoBaixado, data) == 0)
                throw ErroMovimentoConta(mensagemJaBaixado(c.numero));
            lancarChequeEmitido(tr, c, QStringLiteral("despesa"),
                                QStringLiteral("Emissão Cheque Nº %1").arg(c.numeroCheque), data);
        }
    });
}

void EstornarBaixaChequeEmitido(db::Transaction& tr, int numero)
{
    operacaoEmitido(tr, QStringLiteral("ESTORNA_BAIXA_EMITIDO"), documentoChequeEmitido(numero), [&] {
        const int adiantamento = AdiantamentoDoChequeEmitido(tr, numero);
        if (adiantamento > 0)
            throw ErroMovimentoConta(QStringLiteral("O Cheque selecionado foi lançado no Adiantamento Nº %1. Para "
                                                    "estornar o mesmo é necessário excluir o adiantamento.")
                                         .arg(adiantamento));
        const ChequeEmitido c = chequeEmitidoExistente(tr, numero);
        if (!c.dataBaixa.isValid() || c.status != ChequeEmitidoBaixado ||
            gravarBaixaEmitido(tr, numero, ChequeEmitidoBaixado, true, ChequeEmitidoPendente, QDate()) == 0)
            throw ErroMovimentoConta(
                QStringLiteral("Somente é possível estornar lançamento dos Cheques Baixados. Verifique..."));
        // The credit mirrors the debit of the clearing it undoes.
        lancarChequeEmitido(tr, c, QStringLiteral("estorno despesa"),
                            QStringLiteral("Estorno Cheque Nº %1").arg(c.numeroCheque), c.dataBaixa);
    });
}

void AlterarDataBaixaChequeEmitido(db::Transaction& tr, int numero, const QDate& data)
{
    operacaoEmitido(tr, QStringLiteral("REDATA_BAIXA_EMITIDO"), documentoChequeEmitido(numero), [&] {
        const ChequeEmitido c = chequeEmitidoExistente(tr, numero);
        const QString naoBaixado =
            QStringLiteral("Somente é possível alterar cheques emitidos que estejam Baixados. Verifique...");
        if (!c.dataBaixa.isValid() || c.status != ChequeEmitidoBaixado)
            throw ErroMovimentoConta(naoBaixado);
        conferirDataBaixaEmitido(data, c);
        if (gravarBaixaEmitido(tr, numero, ChequeEmitidoBaixado, true, ChequeEmitidoBaixado, data) == 0)
            throw ErroMovimentoConta(naoBaixado);
    });
}
