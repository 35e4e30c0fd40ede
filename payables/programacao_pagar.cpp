/*
 * Keeps payment schedules and the titles tied to them, from creation through settlement to
 * reversal. The link is a number on the title's own row, so adding, removing and listing titles
 * all work on PAGAR. Status moves from "Pendente" to "Baixado" and back, and the statements that
 * change a schedule repeat the expected status in their WHERE, so a change made by another station
 * shows as a row count other than 1 and becomes an ErroPagar. Settling and reversing change the
 * status first, then go through the titles, writing or removing items and account postings. Since
 * nothing is committed here, a refusal halfway leaves earlier writes for the caller to roll back.
 */
#include "payables/programacao_pagar.h"
#include "services/numeracao.h"

#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "services/globais.h"
#include "services/lancamento_conta.h"
#include "services/mensagens.h"
#include "services/relogio.h"
#include "services/repeticao.h"
#include "treasury/cheques_comum.h"

#include <QVariant>

#include <algorithm>

namespace {

// Has no WHERE; the reader appends its own. TOTAL adds the present balances, not the original
// values, so it falls as the titles are paid, and it is null for a schedule without titles. The
// LEFT JOINs keep a schedule whose account or form is no longer registered.
const QString SelecaoProgramacao = QStringLiteral(
    "SELECT P.NUMERO, P.EMISSAO, P.DATA_AGENDAMENTO, P.CONTA, C.DESCRICAO DESCRICAO_CONTA, P.FORMA_PAGAMENTO, "
    "FP.DESCRICAO DESCRICAO_FORMA_PAGAMENTO, FP.TIPO_BAIXA, P.STATUS, P.DATA_BAIXA, "
    "(SELECT SUM(CP.SALDO) FROM PAGAR CP WHERE CP.EMPRESA = P.EMPRESA AND CP.NUMERO_PROGRAMACAO_PAGAMENTO = "
    "P.NUMERO) TOTAL FROM PROGRAMACAO_PAGAMENTO_PAGAR P LEFT JOIN CONTA C ON C.EMPRESA = P.EMPRESA AND "
    "C.CADASTRO = P.CONTA LEFT JOIN FORMA_PAGAMENTO FP ON FP.EMPRESA = P.EMPRESA AND FP.CADASTRO = "
    "P.FORMA_PAGAMENTO");

// Shared by the schedule's own list and the picker, so both can be read by titulosDe. The callers'
// conditions rely on the aliases P and F.
const QString SelecaoTitulos = QStringLiteral(
    "SELECT P.DOCUMENTO, P.FORNECEDOR, P.NUMERO, P.SERIE, P.SEQ, F.NOME, P.EMISSAO, P.VENCIMENTO, P.VALOR, P.SALDO "
    "FROM PAGAR P LEFT JOIN FORNECEDOR F ON F.EMPRESA = P.EMPRESA AND F.CADASTRO = P.FORNECEDOR");

// Opens the query itself, so the caller must have set every parameter beforehand. No rows give an
// empty list.
QList<TituloProgramacaoPagar> titulosDe(db::Query& q)
{
    QList<TituloProgramacaoPagar> r;
    for (q.openForward(); !q.eof(); q.fetchNext()) {
        TituloProgramacaoPagar t;
        t.chave = LerChaveTituloPagar(q);
        t.nomeFornecedor = q.field("NOME").asString();
        t.emissao = q.field("EMISSAO").asDate();
        t.vencimento = q.field("VENCIMENTO").asDate();
        t.valor = q.field("VALOR").asDouble();
        t.saldo = q.field("SALDO").asDouble();
        r << t;
    }
    return r;
}

QString registro(int numero) { return QStringLiteral("Programação de Pagamento %1").arg(numero); }

// The guarded status change every operation starts with.
void mudarSituacao(db::Transaction& tr, int numero, const QString& de, const QString& para, const QDate& dataBaixa,
                   const QString& recusa)
{
    // With the old status in the WHERE, check and change are one statement: when two stations
    // settle the same schedule, the second finds no "Pendente" row and gets `recusa`. A number
    // that does not exist is refused the same way.
    db::Query u(tr, QStringLiteral("UPDATE PROGRAMACAO_PAGAMENTO_PAGAR SET DATA_BAIXA = :DATA_BAIXA, STATUS = :PARA "
                                   "WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO AND STATUS = :DE"));
    u.setDate("DATA_BAIXA", dataBaixa);
    u.setString("PARA", para);
    u.setInt("EMPRESA", EmpresaAtual);
    u.setInt("NUMERO", numero);
    u.setString("DE", de);
    if (u.execute() != 1)
        throw ErroPagar(recusa);
}

// Gives the operations on pending schedules a refusal that tells a missing schedule from one in
// another status. It only reads, so the statements that change the schedule itself still test the
// status again.
ProgramacaoPagar programacaoPendente(db::Transaction& tr, int numero)
{
    const auto p = LerProgramacaoPagar(tr, numero);
    if (!p)
        throw ErroPagar(QStringLiteral("Registro a excluir não definido. Pressione F4 para consultar"));
    if (p->status != ProgramacaoPendente)
        throw ErroPagar(MensagemProgramacaoNaoPendente(numero, p->status));
    return *p;
}

} // namespace

int ProximoNumeroProgramacaoPagar(db::Transaction& tr)
{
    return ProximoNumeroEmpresa(tr, QStringLiteral("PROGRAMACAO_PAGAMENTO_PAGAR"));
}

namespace {

// Handed to LerLinhaEmpresa as the row reader, so it must find every column of SelecaoProgramacao.
// The total is rounded because it comes from a sum read as a double.
ProgramacaoPagar programacaoPagarDaLinha(db::Query& q)
{
    ProgramacaoPagar p;
    p.numero = q.field("NUMERO").asInt();
    p.emissao = q.field("EMISSAO").asDate();
    p.agendamento = q.field("DATA_AGENDAMENTO").asDate();
    p.conta = q.field("CONTA").asInt();
    p.descricaoConta = q.field("DESCRICAO_CONTA").asString();
    p.formaPagamento = q.field("FORMA_PAGAMENTO").asInt();
    p.descricaoForma = q.field("DESCRICAO_FORMA_PAGAMENTO").asString();
    p.tipoBaixa = q.field("TIPO_BAIXA").asString();
    p.status = q.field("STATUS").asString();
    p.dataBaixa = q.field("DATA_BAIXA").asDate();
    p.total = os::roundMoney(q.field("TOTAL").asDouble());
    return p;
}

} // namespace

std::optional<ProgramacaoPagar> LerProgramacaoPagar(db::Transaction& tr, int numero)
{
    return LerLinhaEmpresa(tr,
                           SelecaoProgramacao + QStringLiteral(" WHERE P.EMPRESA = :EMPRESA AND P.NUMERO = :NUMERO"),
                           numero, programacaoPagarDaLinha);
}

// The starting number need not exist. With 3, 5 and 9 stored, going up from 5 or 6 gives 9, going
// down from 5 gives 3, and going up from 9 gives 0.
int VizinhaProgramacaoPagar(db::Transaction& tr, int numero, bool acima)
{
    tr.ensureActive();
    db::Query q(tr, acima ? QStringLiteral("SELECT FIRST 1 NUMERO FROM PROGRAMACAO_PAGAMENTO_PAGAR WHERE EMPRESA = "
                                           ":EMPRESA AND NUMERO > :NUMERO ORDER BY NUMERO")
                          : QStringLiteral("SELECT FIRST 1 NUMERO FROM PROGRAMACAO_PAGAMENTO_PAGAR WHERE EMPRESA = "
                                           ":EMPRESA AND NUMERO < :NUMERO ORDER BY NUMERO DESC"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("NUMERO", numero);
    q.open();
    return q.isEmpty() ? 0 : q.field(0).asInt();
}

// Does not look at the balance, so the titles of a settled schedule are still listed;
// EstornarProgramacaoPagar depends on that. Settlement and reversal both visit the titles in this
// key order.
QList<TituloProgramacaoPagar> TitulosProgramacaoPagar(db::Transaction& tr, int numero)
{
    tr.ensureActive();
    db::Query q(tr, SelecaoTitulos + QStringLiteral(" WHERE P.EMPRESA = :EMPRESA AND P.NUMERO_PROGRAMACAO_PAGAMENTO = "
                                                    ":NUMERO ORDER BY P.EMPRESA, P.DOCUMENTO, P.FORNECEDOR, P.NUMERO, "
                                                    "P.SERIE, P.SEQ"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("NUMERO", numero);
    return titulosDe(q);
}

// Reads no database: the caller looks up the account and the form and passes the answers. The
// first failure is returned alone, with the field that should get the focus.
ConferenciaProgramacaoPagar ConferirProgramacaoPagar(const ProgramacaoPagar& p, bool contaExiste, bool formaExiste)
{
    if (p.conta <= 0 || !contaExiste)
        return {MensagemCampoObrigatorio(QStringLiteral("Conta Corrente")), QStringLiteral("edtconta")};
    if (!p.emissao.isValid())
        return {QStringLiteral("Data de Emissão não Informado ou Inválido. Verifique..."), QStringLiteral("edtemissao")};
    if (!p.agendamento.isValid())
        return {QStringLiteral("Data do Agendamento não Informado ou Inválido. Verifique..."),
                QStringLiteral("edtdata_agendamento")};
    if (p.formaPagamento <= 0 || !formaExiste)
        return {MensagemCampoObrigatorio(QStringLiteral("Forma de Pagamento")), QStringLiteral("edtforma_pagamento")};
    // No field can put the status right, so the field name stays empty.
    if (p.status != ProgramacaoPendente)
        return {MensagemProgramacaoNaoPendente(p.numero, p.status), QString()};
    return {};
}

// For schedule 12 already settled the first line reads "A Programação Nº 12 se encontra Baixado".
QString MensagemProgramacaoNaoPendente(int numero, const QString& status)
{
    return QStringLiteral("A Programação Nº %1 se encontra %2\rImpossível alterar o Registro. Verifique...")
        .arg(numero)
        .arg(status);
}

// Both paths answer the row read back from the database rather than the input, so the descriptions
// and the total match what is stored.
ProgramacaoPagar GravarProgramacaoPagar(db::Transaction& tr, const ProgramacaoPagar& entrada, bool novo)
{
    tr.ensureActive();
    ProgramacaoPagar p = entrada;
    if (novo) {
        // Under the number typed while it is free, else the next free one,
        // past one another station takes meanwhile.
        p.numero = GravarComProximoNumeroDaEmpresa(
            tr, QStringLiteral("PROGRAMACAO_PAGAMENTO_PAGAR"), EmpresaAtual, QStringLiteral("Programação de Pagamento"),
            std::max(p.numero, 0), [&](int numero) {
                // Uses the lambda's own `numero`, not p.numero, because each attempt may come with
                // a different number. The status written is "Pendente" whatever the input holds,
                // and no settlement date is stored.
                db::Query ins(tr, QStringLiteral("INSERT INTO PROGRAMACAO_PAGAMENTO_PAGAR (EMPRESA, NUMERO, EMISSAO, "
                                                 "DATA_AGENDAMENTO, CONTA, FORMA_PAGAMENTO, STATUS) VALUES (:EMPRESA, "
                                                 ":NUMERO, :EMISSAO, :AGENDAMENTO, :CONTA, :FORMA, :STATUS)"));
                ins.setInt("EMPRESA", EmpresaAtual);
                ins.setInt("NUMERO", numero);
                ins.setDate("EMISSAO", p.emissao);
                ins.setDate("AGENDAMENTO", p.agendamento);
                ins.setInt("CONTA", p.conta);
                ins.setInt("FORMA", p.formaPagamento);
                ins.setString("STATUS", ProgramacaoPendente);
                ins.execute();
            });
        p.status = ProgramacaoPendente;
        // The row was written in this same transaction, so it can be read before any commit.
        return *LerProgramacaoPagar(tr, p.numero);
    }
    repeticao::repetirNaTransacao(tr, QStringLiteral("PROGRAMACAO_PAGAR"), registro(p.numero), [&] {
        // Leaves STATUS and DATA_BAIXA out of the SET list: only mudarSituacao changes those on a
        // stored schedule.
        db::Query u(tr, QStringLiteral("UPDATE PROGRAMACAO_PAGAMENTO_PAGAR SET EMISSAO = :EMISSAO, DATA_AGENDAMENTO = "
                                       ":AGENDAMENTO, CONTA = :CONTA, FORMA_PAGAMENTO = :FORMA WHERE EMPRESA = :EMPRESA "
                                       "AND NUMERO = :NUMERO AND STATUS = :PENDENTE"));
        u.setDate("EMISSAO", p.emissao);
        u.setDate("AGENDAMENTO", p.agendamento);
        u.setInt("CONTA", p.conta);
        u.setInt("FORMA", p.formaPagamento);
        u.setInt("EMPRESA", EmpresaAtual);
        u.setInt("NUMERO", p.numero);
        u.setString("PENDENTE", ProgramacaoPendente);
        if (u.execute() != 1) {
            // No row matched, so the schedule is either no longer pending or gone. It is read
            // again for the message to show the status it has now; the status is empty when the
            // row is gone.
            const auto gravada = LerProgramacaoPagar(tr, p.numero);
            throw ErroPagar(MensagemProgramacaoNaoPendente(p.numero, gravada ? gravada->status : QString()));
        }
    });
    return *LerProgramacaoPagar(tr, p.numero);
}

void ExcluirProgramacaoPagar(db::Transaction& tr, int numero)
{
    tr.ensureActive();
    repeticao::repetirNaTransacao(tr, QStringLiteral("PROGRAMACAO_PAGAR"), registro(numero), [&] {
        // Called for its refusals only; the schedule it answers is not needed.
        programacaoPendente(tr, numero);
        db::Query d(tr, QStringLiteral("DELETE FROM PROGRAMACAO_PAGAMENTO_PAGAR WHERE EMPRESA = :EMPRESA AND NUMERO = "
                                       ":NUMERO AND STATUS = :PENDENTE"));
        d.setInt("EMPRESA", EmpresaAtual);
        d.setInt("NUMERO", numero);
        d.setString("PENDENTE", ProgramacaoPendente);
        // Reached when the schedule was pending at the read above but the DELETE no longer matched
        // it.
        if (d.execute() != 1)
            throw ErroPagar(MensagemProgramacaoNaoPendente(numero, ProgramacaoBaixada));
        // Titles still holding the deleted number would never be offered again, since the picker
        // only lists those where it is NULL. Both statements share the transaction, so the caller
        // commits or undoes them together.
        db::Query u(tr, QStringLiteral("UPDATE PAGAR SET NUMERO_PROGRAMACAO_PAGAMENTO = NULL WHERE EMPRESA = :EMPRESA "
                                       "AND NUMERO_PROGRAMACAO_PAGAMENTO = :NUMERO"));
        u.setInt("EMPRESA", EmpresaAtual);
        u.setInt("NUMERO", numero);
        u.execute();
    });
}

void RetirarTituloProgramacaoPagar(db::Transaction& tr, int numero, const ChaveTituloPagar& chave)
{
    tr.ensureActive();
    programacaoPendente(tr, numero);
    // The last condition leaves alone a title that meanwhile belongs to another schedule or to
    // none. The row count is not tested, so taking out a title that has already left is no error.
    db::Query u(tr, QStringLiteral("UPDATE PAGAR SET NUMERO_PROGRAMACAO_PAGAMENTO = NULL WHERE EMPRESA = :EMPRESA AND "
                                   "DOCUMENTO = :DOCUMENTO AND FORNECEDOR = :FORNECEDOR AND NUMERO = :NUMERO AND SERIE "
                                   "= :SERIE AND SEQ = :SEQ AND NUMERO_PROGRAMACAO_PAGAMENTO = :PROGRAMACAO"));
    VincularChaveTituloPagar(u, chave);
    u.setInt("PROGRAMACAO", numero);
    u.execute();
}

QList<TituloProgramacaoPagar> CandidatosProgramacaoPagar(db::Transaction& tr, FiltroProgramacaoPagar filtro,
                                                         const QVariant& pesquisa)
{
    tr.ensureActive();
    // The switch below adds the lower bound and the order to this base.
    QString sql = SelecaoTitulos + QStringLiteral(" WHERE P.EMPRESA = :EMPRESA AND P.SALDO > 0 AND "
                                                  "P.NUMERO_PROGRAMACAO_PAGAMENTO IS NULL");
    switch (filtro) {
    case FiltroProgramacaoPagar::Fornecedor:
        // A starting point in the list, not an exact match: "M" brings the names from M onwards. A
        // title whose supplier is not registered has a null name and so does not appear under this
        // filter.
        sql += QStringLiteral(" AND F.NOME >= :PESQUISA ORDER BY P.EMPRESA, F.NOME, P.FORNECEDOR, P.DOCUMENTO, P.NUMERO");
        break;
    case FiltroProgramacaoPagar::Numero:
        sql += QStringLiteral(" AND P.NUMERO >= :PESQUISA ORDER BY P.EMPRESA, P.DOCUMENTO, P.NUMERO, F.NOME, "
                              "P.FORNECEDOR");
        break;
    case FiltroProgramacaoPagar::Vencimento:
        sql += QStringLiteral(" AND P.VENCIMENTO >= :PESQUISA ORDER BY P.EMPRESA, P.VENCIMENTO, P.DOCUMENTO, "
                              "P.NUMERO, F.NOME, P.FORNECEDOR");
        break;
    case FiltroProgramacaoPagar::Nenhum:
        sql += QStringLiteral(" ORDER BY P.EMPRESA, P.VENCIMENTO, P.DOCUMENTO, P.NUMERO");
        break;
    }
    db::Query q(tr, sql);
    q.setInt("EMPRESA", EmpresaAtual);
    // Must mirror the switch above: each filter sets :PESQUISA in the type of its column, and
    // Nenhum sets nothing because its SQL has no such parameter.
    if (filtro == FiltroProgramacaoPagar::Fornecedor)
        q.setString("PESQUISA", pesquisa.toString());
    else if (filtro == FiltroProgramacaoPagar::Numero)
        q.setInt("PESQUISA", pesquisa.toInt());
    else if (filtro == FiltroProgramacaoPagar::Vencimento)
        q.setDate("PESQUISA", pesquisa.toDate());
    return titulosDe(q);
}

// An empty list changes no title, but a schedule that is not pending is still refused.
void IncluirTitulosProgramacaoPagar(db::Transaction& tr, int numero, const QList<ChaveTituloPagar>& chaves)
{
    tr.ensureActive();
    repeticao::repetirNaTransacao(tr, QStringLiteral("PROGRAMACAO_TITULOS"), registro(numero), [&] {
        programacaoPendente(tr, numero);
        // One statement serves all the keys. Its conditions are those of the picker, tested again
        // because the list on screen may be old by now.
        db::Query u(tr, QStringLiteral("UPDATE PAGAR SET NUMERO_PROGRAMACAO_PAGAMENTO = :PROGRAMACAO WHERE EMPRESA = "
                                       ":EMPRESA AND DOCUMENTO = :DOCUMENTO AND FORNECEDOR = :FORNECEDOR AND NUMERO = "
                                       ":NUMERO AND SERIE = :SERIE AND SEQ = :SEQ AND NUMERO_PROGRAMACAO_PAGAMENTO IS "
                                       "NULL AND SALDO > 0"));
        for (const ChaveTituloPagar& c : chaves) {
            VincularChaveTituloPagar(u, c);
            u.setInt("PROGRAMACAO", numero);
            // If the second of three titles fails, the first is already updated and only the
            // caller's rollback takes it back. A key given twice fails too, because its first pass
            // filled the schedule number.
            if (u.execute() != 1)
                throw ErroPagar(QStringLiteral("O Título %1 Parc. %2 já foi programado ou pago por outro usuário. "
                                               "Nada foi gravado. Verifique...")
                                    .arg(c.numero)
                                    .arg(c.seq));
        }
    });
}

// The issue day itself is accepted: for an issue on 10/03, 10/03 passes and 09/03 is refused.
// Without a valid issue date only the settlement date's own validity is tested.
QString ConferirDataBaixaProgramacaoPagar(const QDate& dataBaixa, const QDate& emissao)
{
    if (!dataBaixa.isValid())
        return QStringLiteral("Data da Baixa não Informada ou Inválida. Verifique...");
    if (emissao.isValid() && dataBaixa < emissao)
        return QStringLiteral("Data da Baixa não pode ser menor que a data de emissão. Verifique");
    return {};
}

QList<ItemBaixaDinheiroPagar> BaixarProgramacaoPagar(db::Transaction& tr, int numero, const QDate& dataBaixa)
{
    tr.ensureActive();
    QList<ItemBaixaDinheiroPagar> r;
    repeticao::repetirNaTransacao(tr, QStringLiteral("BAIXA_PROGRAMACAO"), registro(numero), [&] {
        // The list lives outside the block, so a repeated run must start by emptying it or it
        // would answer items twice.
        r.clear();
        const auto p = LerProgramacaoPagar(tr, numero);
        if (!p)
            throw ErroPagar(QStringLiteral("Programação de Pagamento não Informada ou Inexistente. Verifique..."));
        const QString erroData = ConferirDataBaixaProgramacaoPagar(dataBaixa, p->emissao);
        if (!erroData.isEmpty())
            throw ErroPagar(erroData);
        // Comes before any payment, so that a schedule already settled is refused before its
        // titles are touched.
        mudarSituacao(tr, numero, ProgramacaoPendente, ProgramacaoBaixada, dataBaixa,
                      QStringLiteral("Esta Programação já se encontra Baixado. Verifique..."));
        double soma = 0;
        // Read once, so all the items of one settlement carry the same time.
        const QString hora = AgoraEstacao().time().toString(QStringLiteral("hh:mm"));
        for (const TituloProgramacaoPagar& t : TitulosProgramacaoPagar(tr, numero)) {
            // The amount paid comes from this read and not from t.saldo, which was read with the
            // list before the title was locked.
            const TituloPagar travado = TravarTituloPagar(tr, t.chave, nullptr);
            ItemPagar i;
            i.data = dataBaixa;
            i.hora = hora;
            // Pays the whole balance. A balance of -5.00 becomes 0, and the title still gets an
            // item of 0.
            i.valor = os::roundMoney(std::max(0.0, travado.saldo));
            i.conta = p->conta;
            i.formaPagamento = p->formaPagamento;
            i.programacao = numero;
            // One posting covers the whole schedule, below.
            i = AdicionarItemPagar(tr, t.chave, i, {}, nullptr, false);
            // Rounded at every step so binary remainders do not build up: 0.10 + 0.20 is
            // 0.30000000000000004 as a double and becomes 0.30.
            soma = os::roundMoney(soma + i.valor);
            // By now `i` is what AdicionarItemPagar answered, not the draft filled above. The
            // pairs let the caller write the history after its commit.
            r << ItemBaixaDinheiroPagar{t.chave, i};
        }
        // A schedule with nothing to pay still leaves its 0,00 line.
        if (p->tipoBaixa == FormaBaixaFinanceiro)
            LancarContaCorrente(tr, p->conta, QStringLiteral("Pagamento da Programação Nº %1").arg(numero), QString(),
                                LancamentoDespesa, QStringLiteral(" "), dataBaixa.toString(QStringLiteral("dd/MM/yyyy")),
                                soma, 0);
    });
    return r;
}

// Changes the schedule's own row only. Nothing here visits the titles, so the items and the
// account posting keep the date of the original settlement.
void AlterarDataBaixaProgramacaoPagar(db::Transaction& tr, int numero, const QDate& dataBaixa)
{
    tr.ensureActive();
    const auto p = LerProgramacaoPagar(tr, numero);
    if (!p || !p->dataBaixa.isValid())
        throw ErroPagar(QStringLiteral("Somente é Possível Alterar Programações que estejam Baixados. Verifique..."));
    const QString erroData = ConferirDataBaixaProgramacaoPagar(dataBaixa, p->emissao);
    if (!erroData.isEmpty())
        throw ErroPagar(erroData);
    // Same status before and after: the helper is used for its guard, which refuses if the
    // schedule was reversed since the read above.
    mudarSituacao(tr, numero, ProgramacaoBaixada, ProgramacaoBaixada, dataBaixa,
                  QStringLiteral("Somente é Possível Alterar Programações que estejam Baixados. Verifique..."));
}

// Answers the items it removed. A schedule without titles just returns to "Pendente" and the list
// is empty.
QList<ItemBaixaDinheiroPagar> EstornarProgramacaoPagar(db::Transaction& tr, int numero)
{
    tr.ensureActive();
    QList<ItemBaixaDinheiroPagar> r;
    repeticao::repetirNaTransacao(tr, QStringLiteral("ESTORNO_PROGRAMACAO"), registro(numero), [&] {
        r.clear();
        const auto p = LerProgramacaoPagar(tr, numero);
        if (!p)
            throw ErroPagar(QStringLiteral("Programação de Pagamento não Informada ou Inexistente. Verifique..."));
        // Done first, as in the settlement, so a second reversal stops before it removes an item.
        // The empty date replaces the settlement date.
        mudarSituacao(tr, numero, ProgramacaoBaixada, ProgramacaoPendente, QDate(),
                      QStringLiteral("Somente é possível excluir Programações Baixadas. Verifique..."));
        for (const TituloProgramacaoPagar& t : TitulosProgramacaoPagar(tr, numero)) {
            // Also supplies the reference and the chart account for the statement lines below.
            const TituloPagar travado = TravarTituloPagar(tr, t.chave, nullptr);
            const QList<ItemPagar> itens = LerItensPagar(tr, t.chave);
            // A title can hold payments made elsewhere as well. If item 1 carries no schedule and
            // item 2 carries 15, reversing schedule 15 picks only item 2. The matches are copied
            // before any removal starts.
            QList<ItemPagar> daProgramacao;
            for (const ItemPagar& i : itens)
                if (i.programacao == numero)
                    daProgramacao << i;
            // Only the payments this settlement made go. One already reversed
            // on the title's own screen stops the whole reversal: guessing
            // another item would undo a payment the schedule never made.
            if (daProgramacao.isEmpty())
                throw ErroPagar(QStringLiteral("O pagamento desta programação no título %1 Nº %2/%3 já foi estornado. "
                                               "Refaça o pagamento do título pela programação ou retire-o dela antes "
                                               "de estornar. Verifique...")
                                    .arg(t.chave.documento)
                                    .arg(t.chave.numero)
                                    .arg(t.chave.seq));
            // One statement line per payment undone, dated today, naming the
            // title and its supplier.
            for (const ItemPagar& i : daProgramacao) {
                // The copy in `i` still holds the account and the amount once the stored item is
                // gone. The posting uses the item's account, so the money returns to where this
                // payment was recorded.
                RemoverItemPagar(tr, t.chave, i.item, nullptr, nullptr, true);
                if (p->tipoBaixa == FormaBaixaFinanceiro)
                    LancarContaCorrente(tr, i.conta,
                                        QStringLiteral("Estorno %1 Parc. %2").arg(travado.referencia).arg(t.chave.seq),
                                        QStringLiteral("%1 ( %2 )").arg(t.nomeFornecedor).arg(t.chave.fornecedor),
                                        LancamentoEstornoDespesa, travado.planoContas, QString(), i.valor, 0);
                r << ItemBaixaDinheiroPagar{t.chave, i};
            }
        }
    });
    return r;
}
