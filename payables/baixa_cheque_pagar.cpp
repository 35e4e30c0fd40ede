/*
 * Settles payable titles with cheques, either issued by the company or received from customers and
 * passed on to the supplier. A run locks the titles, checks or takes the cheques, and has the plan
 * divide the cheque values over the balances. It then writes the issued cheques, the title items,
 * the account postings and whatever exceeds the titles, as change or as a supplier advance. The
 * plan points to titles and cheques by position, so the lists built beforehand must keep their
 * order until the end. A refusal is thrown as ErroPagar, and the work stays inside the caller's
 * transaction.
 */
#include "payables/baixa_cheque_pagar.h"

#include "treasury/regras_pagar.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "services/globais.h"
#include "services/lancamento_conta.h"
#include "services/relogio.h"
#include "services/repeticao.h"
#include "treasury/cheques_emitidos.h"
#include "treasury/cheques_comum.h"
#include "treasury/cheques_recebidos.h"

#include <QSet>

#include <algorithm>

namespace {

const QString ChequeRecebidoPendente = QStringLiteral("Pendente");
const QString ChequeRecebidoRepassado = QStringLiteral("Repassado");

QString dia(const QDate& d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

// An empty text can mean a missing account or one without a description; callers that must tell
// them apart pass `existe`.
QString descricaoConta(db::Transaction& tr, int conta, bool* existe = nullptr)
{
    db::Query q(tr, QStringLiteral("SELECT DESCRICAO FROM CONTA WHERE EMPRESA = :EMPRESA AND CADASTRO = :CONTA"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("CONTA", conta);
    q.open();
    if (existe)
        *existe = !q.isEmpty();
    return q.isEmpty() ? QString() : q.field(0).asString();
}

QString nomeBanco(db::Transaction& tr, int banco)
{
    db::Query q(tr, QStringLiteral("SELECT NOME FROM BANCO WHERE CADASTRO = :BANCO"));
    q.setInt("BANCO", banco);
    q.open();
    return q.isEmpty() ? QString() : q.field(0).asString();
}

// The customer's cheque taken for this run: "Repassado" only while it is
// still pending and no payable title refers to it; another station that
// took it first leaves nothing to update.
void repassarCheque(db::Transaction& tr, const ChequeRecebidoBaixaPagar& c, int fornecedor, const QDate& data)
{
    // Locked first: a cheque a pending deposit, transfer or advance holds stays there.
    TravarChequeRecebido(tr, c.numero);
    // Asked only after the lock, so the answer cannot go stale before the update below.
    const QString retido = RecusaChequeRetido(tr, EmpresaAtual, c.numero);
    if (!retido.isEmpty())
        throw ErroPagar(retido);
    // The WHERE repeats the conditions checked on reading, so check and change are one statement:
    // one row updated means this run took the cheque, none means it was no longer available.
    db::Query u(tr, QStringLiteral("UPDATE CHEQUE_RECEBIDO SET STATUS = :REPASSADO, FORNECEDOR = :FORNECEDOR, "
                                   "DESTINATARIO = 'O MESMO', DATA_BAIXA = :DATA WHERE EMPRESA = :EMPRESA AND "
                                   "NUMERO = :NUMERO AND STATUS = :PENDENTE AND NOT EXISTS (SELECT 1 FROM "
                                   "IT_PAGAR_CHEQUE_RECEBIDO L WHERE L.EMPRESA = :EMPRESA AND L.CHEQUE_RECEBIDO = "
                                   ":NUMERO)"));
    u.setString("REPASSADO", ChequeRecebidoRepassado);
    u.setInt("FORNECEDOR", fornecedor);
    u.setDate("DATA", data);
    u.setInt("EMPRESA", EmpresaAtual);
    u.setInt("NUMERO", c.numero);
    u.setString("PENDENTE", ChequeRecebidoPendente);
    // On failure the cheque is read again to name the present reason, such as the title it is now
    // linked to. The general message covers the case where that second reading finds no objection.
    if (u.execute() != 1) {
        const QString recusa = RecusaChequeRecebidoPagar(tr, LerChequeRecebidoPagar(tr, c.numero));
        throw ErroPagar(recusa.isEmpty() ? QStringLiteral("Cheque do Cliente não Informado ou Inexistente. Verifique...")
                                         : recusa);
    }
}

} // namespace

// Negative balances count as zero instead of lowering the total: 100.00, -20.00 and 50.50 give
// 150.50. Rounding after each addition keeps binary fractions from building up, and an empty list
// gives 0.
double SaldoTitulosChequesPagar(const QList<TituloPagar>& lidos)
{
    double s = 0;
    for (const TituloPagar& t : lidos)
        s = os::roundMoney(s + std::max(0.0, t.saldo));
    return s;
}

namespace {

ChequeRecebidoBaixaPagar chequeRecebidoBaixaPagarDaLinha(db::Query& q)
{
    ChequeRecebidoBaixaPagar c;
    c.numero = q.field("NUMERO").asInt();
    c.banco = q.field("BANCO").asInt();
    c.agencia = q.field("AGENCIA").asString();
    c.numeroConta = q.field("NUMERO_CONTA").asString();
    c.numeroCheque = q.field("NUMERO_CHEQUE").asInt();
    c.valor = q.field("VALOR").isNull() ? 0 : os::roundMoney(q.field("VALOR").asDouble());
    c.titular = q.field("TITULAR").asString();
    c.status = q.field("STATUS").asString();
    c.contaCorrente = q.field("CONTA_CORRENTE").asInt();
    // These five come from the left join and are null when no title refers to the cheque.
    // RecusaChequeRecebidoPagar takes a number or supplier above zero as the sign of a link.
    c.ligado.documento = q.field("DOCUMENTO").asString();
    c.ligado.fornecedor = q.field("FORNECEDOR").asInt();
    c.ligado.numero = q.field("L_NUMERO").asInt();
    c.ligado.serie = q.field("SERIE").asString();
    c.ligado.seq = q.field("SEQ").asInt();
    return c;
}

} // namespace

// The left join keeps a cheque that no title uses. One used on several titles matches several
// rows, but a single link is enough for the refusal. No row gives an empty optional, which
// RecusaChequeRecebidoPagar turns into a message.
std::optional<ChequeRecebidoBaixaPagar> LerChequeRecebidoPagar(db::Transaction& tr, int numero)
{
    return LerLinhaEmpresa(
        tr,
        QStringLiteral("SELECT C.NUMERO, C.BANCO, C.AGENCIA, C.NUMERO_CONTA, C.NUMERO_CHEQUE, C.VALOR, "
                       "C.TITULAR, C.STATUS, C.CONTA_CORRENTE, L.DOCUMENTO, L.FORNECEDOR, L.NUMERO "
                       "L_NUMERO, L.SERIE, L.SEQ FROM CHEQUE_RECEBIDO C LEFT JOIN "
                       "IT_PAGAR_CHEQUE_RECEBIDO L ON L.EMPRESA = C.EMPRESA AND L.CHEQUE_RECEBIDO = "
                       "C.NUMERO WHERE C.EMPRESA = :EMPRESA AND C.NUMERO = :NUMERO"),
        numero, chequeRecebidoBaixaPagarDaLinha);
}

// An empty text means the cheque may be used. The link is tested before the status so that a
// cheque already used on a title is refused with that title and its supplier named, not merely
// with its status.
QString RecusaChequeRecebidoPagar(db::Transaction& tr, const std::optional<ChequeRecebidoBaixaPagar>& c)
{
    if (!c)
        return QStringLiteral("Cheque do Cliente não Informado ou Inexistente. Verifique...");
    if (c->ligado.numero > 0 || c->ligado.fornecedor > 0)
        return QStringLiteral("O Cheque informado já foi lançado no registro Nº %1 do Fornecedor %2 - %3")
            .arg(c->ligado.numero)
            .arg(c->ligado.fornecedor)
            .arg(NomeFornecedorPagar(tr, c->ligado.fornecedor));
    if (c->status != ChequeRecebidoPendente)
        return QStringLiteral("O Cheque %1 %2 Agência %3 Nº Conta %4 Nº Cheque %5 se encontra %6. Verifique...")
            .arg(c->banco)
            .arg(nomeBanco(tr, c->banco), c->agencia, c->numeroConta)
            .arg(c->numeroCheque)
            .arg(c->status);
    return {};
}

// Runs the whole settlement and returns the locked balance, the issued cheques with their numbers,
// the items written and the advances created. Refusals can come late, after rows were written, so
// the caller must not commit once ErroPagar has been thrown.
ResultadoChequesPagar BaixarChequesPagar(db::Transaction& tr, const PedidoChequesPagar& pedido)
{
    tr.ensureActive();
    const bool emitido = pedido.tipo == TipoChequePagar::Emitido;
    ResultadoChequesPagar r;
    repeticao::repetirNaTransacao(tr, QStringLiteral("CHEQUES_PAGAR"), QStringLiteral("Títulos a Pagar"), [&] {
        // The block may run again, so whatever an earlier attempt collected is dropped; otherwise
        // items and advances would appear twice in the result.
        r = {};
        if (pedido.lidos.isEmpty())
            throw ErroPagar(QStringLiteral("Não existem títulos a pagar para baixar. Verifique..."));
        // One date serves the items, the postings, the passing on of cheques and the advances that
        // bring none of their own.
        const QDate data = pedido.data.isValid() ? pedido.data : AgoraEstacao().date();
        const QString hora = AgoraEstacao().time().toString(QStringLiteral("hh:mm"));
        QList<TituloPagar> travados;
        QList<TituloChequePagar> saldos;
        // Balances are taken from the locked rows, not from the copies in the request. `saldos`
        // and `travados` grow together, so a title index in the plan fits both.
        for (const TituloPagar& lido : pedido.lidos) {
            travados << TravarTituloPagar(tr, lido.chave, &lido);
            saldos << TituloChequePagar{travados.last().saldo};
        }
        r.saldo = SaldoTitulosChequesPagar(travados);

        // The cheques: company cheques checked, customers' cheques taken.
        QList<double> valores;
        QList<ChequeRecebidoBaixaPagar> recebidos;
        if (emitido) {
            // Catches a leaf typed twice in the same request, which the database lookup cannot see
            // because the inserts come later. The separator keeps account 1 leaf 115 ("1|115")
            // apart from account 11 leaf 15 ("11|15").
            QSet<QString> folhas;
            // Taken by value: the description and the rounded amount go into the copy returned in
            // `r`, and the request stays untouched.
            for (ChequeEmitidoBaixaPagar c : pedido.emitidos) {
                bool existe = false;
                c.descricaoConta = descricaoConta(tr, c.conta, &existe);
                if (!existe)
                    throw ErroPagar(QStringLiteral("Conta Corrente não Informada ou Inexistente. Verifique..."));
                const QString folha = QStringLiteral("%1|%2").arg(c.conta).arg(c.numeroCheque);
                // Looked for under the account's leaves lock: another station
                // may have stored the leaf since it was typed.
                if (folhas.contains(folha) || ProcurarFolhaChequeEmitidoTravada(tr, c.conta, c.numeroCheque) > 0)
                    throw ErroPagar(MensagemFolhaChequeEmitidoLancada(c.numeroCheque, c.descricaoConta));
                folhas.insert(folha);
                c.valor = os::roundMoney(c.valor);
                r.emitidos << c;
                valores << c.valor;
            }
        } else {
            // Checked once for all the received cheques, since their postings go to this single
            // account.
            bool contaExiste = false;
            descricaoConta(tr, pedido.conta, &contaExiste);
            if (!contaExiste)
                throw ErroPagar(QStringLiteral("Conta Corrente / Caixa não Informado ou Inexistente. Verifique..."));
            // A repeated cheque gets its own message here; without it, the second pass would be
            // refused as already passed on.
            QSet<int> vistos;
            for (int numero : pedido.recebidos) {
                if (vistos.contains(numero))
                    throw ErroPagar(QStringLiteral("O Cheque Nº %1 foi informado mais de uma vez. Verifique...")
                                        .arg(numero));
                vistos.insert(numero);
                const auto c = LerChequeRecebidoPagar(tr, numero);
                const QString recusa = RecusaChequeRecebidoPagar(tr, c);
                if (!recusa.isEmpty())
                    throw ErroPagar(recusa);
                // A cheque with no holding account recorded (0) is accepted for the account asked.
                // One held on account 3 is refused when the request says account 5.
                if (c->contaCorrente > 0 && c->contaCorrente != pedido.conta)
                    // The money leaves the account that holds the cheques.
                    throw ErroPagar(QStringLiteral("O Cheque Nº %1 se encontra na Conta %2 e não na Conta %3. "
                                                   "Verifique...")
                                        .arg(c->numeroCheque)
                                        .arg(c->contaCorrente)
                                        .arg(pedido.conta));
                // Must come before the items are written: the update demands that no title refer
                // to the cheque yet.
                repassarCheque(tr, *c, pedido.fornecedor, data);
                recebidos << *c;
                valores << c->valor;
            }
        }

        const PlanoChequesPagar plano = PlanejarChequesPagar(pedido.tipo, saldos, valores, r.saldo, pedido.desconto,
                                                             pedido.escolhas);
        // A plan that still needs an answer cannot get one inside the transaction, so the run
        // stops with the changed-title message for the title it points to.
        if (plano.pedido)
            throw ErroPagar(MensagemTituloPagarAlterado(travados[plano.pedido->titulo].chave));

        const QString nomeFornecedor = NomeFornecedorPagar(tr, pedido.fornecedor);
        if (emitido)
            for (int c = 0; c < r.emitidos.size(); ++c) {
                ChequeEmitidoBaixaPagar& ch = r.emitidos[c];
                // The note on the cheque can name only one title: the first one the plan pays with
                // it. A cheque that pays none falls back to the last title, index 2 of three.
                int titulo = static_cast<int>(travados.size()) - 1;
                for (const ParteChequePagar& p : plano.partes)
                    if (p.cheque == c) {
                        titulo = p.titulo;
                        break;
                    }
                const ChaveTituloPagar& k = travados[titulo].chave;
                // Numbered before the items are written, because they refer to the cheque by this
                // number and not by its leaf number.
                ch.numero = ProximoNumeroChequeEmitido(tr);
                db::Query ins(tr, QStringLiteral("INSERT INTO CHEQUE_EMITIDO (EMPRESA, NUMERO, CONTA, NUMERO_CHEQUE, "
                                                 "EMISSAO, VENCIMENTO, VALOR, TOTAL, STATUS, FORNECEDOR, OBSERVACAO) "
                                                 "VALUES (:EMPRESA, :NUMERO, :CONTA, :NUMERO_CHEQUE, :EMISSAO, "
                                                 ":VENCIMENTO, :VALOR, :VALOR, :STATUS, :FORNECEDOR, :OBSERVACAO)"));
                ins.setInt("EMPRESA", EmpresaAtual);
                ins.setInt("NUMERO", ch.numero);
                ins.setInt("CONTA", ch.conta);
                ins.setInt("NUMERO_CHEQUE", ch.numeroCheque);
                ins.setDate("EMISSAO", ch.emissao);
                ins.setDate("VENCIMENTO", ch.vencimento);
                ins.setDouble("VALOR", ch.valor);
                ins.setString("STATUS", ChequeEmitidoPendente);
                ins.setInt("FORNECEDOR", pedido.fornecedor);
                // The cut applies to the whole text, so with a very long supplier name the title
                // reference at the end is what gets lost.
                ins.setString("OBSERVACAO",
                              QStringLiteral("%1(%2-%3)").arg(nomeFornecedor, k.documento).arg(k.numero).left(100));
                ins.execute();
            }

        // One item per part: a cheque spread over two titles gives two items with the same cheque
        // number, each with its own interest and discount.
        for (const ParteChequePagar& p : plano.partes) {
            const TituloPagar& t = travados[p.titulo];
            ItemPagar i;
            i.data = data;
            i.hora = hora;
            i.valor = p.valor;
            i.juro = p.juro;
            i.desconto = p.desconto;
            i.formaPagamento = pedido.formaPagamento;
            if (emitido) {
                i.conta = r.emitidos[p.cheque].conta;
                i.chequeEmitido = r.emitidos[p.cheque].numero;
            } else {
                i.conta = pedido.conta;
                i.chequeRecebido = recebidos[p.cheque].numero;
            }
            // Company cheques post nothing here; customers' cheques post once each, below.
            i = AdicionarItemPagar(tr, t.chave, i, TextosItemPagar(tr, t, false), nullptr, false);
            DesmarcarTituloPagoPagar(tr, t.chave);
            r.itens << ItemBaixaDinheiroPagar{t.chave, i};
        }

        // Posted at full face value, excess included, and not per title. A 500.00 cheque paying
        // 450.00 with change posts 500.00 as expense here, and the 50.00 comes back as income
        // below.
        if (!emitido)
            for (const ChequeRecebidoBaixaPagar& c : recebidos)
                LancarContaCorrente(tr, pedido.conta,
                                    QStringLiteral("Pagamento Cheque Nº %1 Títular..: %2").arg(c.numeroCheque).arg(c.titular),
                                    pedido.referencia, LancamentoDespesa, QString(), dia(data), c.valor, 0);

        // Position of the next advance in the request. Only excesses that become advances move it:
        // with advance, change, advance, the request's entries 0 and 1 are used.
        int adiantamento = 0;
        for (const ExcedenteChequePagar& e : plano.excedentes) {
            const int numeroCheque = emitido ? r.emitidos[e.cheque].numeroCheque : recebidos[e.cheque].numeroCheque;
            const QString maior = emitido ? QStringLiteral("maior ") : QString();
            if (e.opcao == OpcaoValorMaior::Troco) {
                bool existe = false;
                descricaoConta(tr, e.contaTroco, &existe);
                // The account is checked only when there is change to credit. By now cheques and
                // items are written, so this refusal relies on the transaction being undone.
                if (e.contaTroco <= 0 || !existe)
                    throw ErroPagar(QStringLiteral("Conta para Creditar o Troco não Informada ou Inexistente. "
                                                   "Verifique..."));
                LancarContaCorrente(tr, e.contaTroco,
                                    QStringLiteral("Troco referente Pagamento com Cheque %1Nº %2").arg(maior).arg(numeroCheque),
                                    pedido.referencia, QStringLiteral("receita"), QString(), dia(data), e.valor, 0);
            } else {
                if (adiantamento >= pedido.adiantamentos.size())
                    throw ErroPagar(QStringLiteral("Adiantamento ao Fornecedor não Informado. Nada foi gravado. "
                                                   "Verifique..."));
                AdiantamentoPagar a = pedido.adiantamentos[adiantamento++];
                // Supplier and amount are set from this run, whatever the request brought. Number
                // 0 asks for the next free one.
                a.numero = 0;
                a.fornecedor = pedido.fornecedor;
                a.contaDeposito = 0; // the cheques carry the money
                a.valor = e.valor;
                if (!a.data.isValid())
                    a.data = data;
                if (a.historico.isEmpty())
                    a.historico = QStringLiteral("Adiantamento referente Pagamento com Cheque %1Nº %2")
                                      .arg(maior)
                                      .arg(numeroCheque);
                // Stored first, since execution works on an open advance by its number. Executing
                // it credits the supplier's advance account with the excess.
                a = GravarAdiantamentoPagar(tr, a, true);
                r.adiantamentos << ExecutarAdiantamentoPagar(tr, a.numero);
            }
            // A customer's cheque records where its excess went, so that taking
            // it back undoes that too.
            if (!emitido && (e.opcao == OpcaoValorMaior::Troco || e.opcao == OpcaoValorMaior::Adiantamento)) {
                // The two destinations exclude each other. Change of 50.00 on account 7 stores
                // 50.00, 7 and no advance; advance 12 stores 0.00, no account and 12, its amount
                // staying on the advance itself.
                const bool troco = e.opcao == OpcaoValorMaior::Troco;
                db::Query destino(tr, QStringLiteral(
                                          "UPDATE CHEQUE_RECEBIDO SET VALOR_TROCO_REPASSE = :VALOR, CONTA_TROCO_REPASSE = "
                                          ":CONTA, ADIANTAMENTO_REPASSE = :ADIANTAMENTO WHERE EMPRESA = :EMPRESA AND "
                                          "NUMERO = :NUMERO"));
                destino.setInt("EMPRESA", EmpresaAtual);
                destino.setInt("NUMERO", recebidos[e.cheque].numero);
                destino.setDouble("VALOR", troco ? os::roundMoney(e.valor) : 0.0);
                destino.setOptionalInt("CONTA", troco ? e.contaTroco : 0);
                // The last entry is this cheque's own advance, appended a moment ago in the same
                // pass.
                destino.setOptionalInt("ADIANTAMENTO", troco ? 0 : r.adiantamentos.last().numero);
                destino.execute();
            }
        }
    });
    return r;
}
