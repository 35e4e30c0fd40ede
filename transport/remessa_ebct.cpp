/*
 * Reads, saves and deletes EBCT shipment rows and keeps the payable titles in PAGAR in step with
 * them. A save goes through GravarRemessaEbct to gravar, which compares the stored row, locks the
 * titles, refuses on payments, writes the row and then updates the titles. A deletion goes through
 * ExcluirRemessaEbct to excluir, which locks the row, checks it with SituacaoExclusaoEbct and
 * removes the titles before the row. Rows are scoped by the global EmpresaAtual, and titles are
 * found by number plus supplier, so the supplier passed must be the one they currently carry.
 */
#include "transport/remessa_ebct.h"
#include "services/numeracao.h"
#include "services/sistema.h"

#include "payables/despesa.h"
#include "treasury/regras_pagar.h"
#include "treasury/cheques_comum.h"
#include "services/globais.h"
#include "services/repeticao.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QDateTime>

#include <cmath>

namespace {

// Serves both the plain read and the as-loaded comparison in gravar. A new column has to be added
// here, in remessaDaLinha, in vincularRemessa and in both statements of escrever, or changes to it
// go unnoticed.
const QString SelectEbct = QStringLiteral("SELECT NUMERO, EMISSAO, TIPO, CLIENTE, NOME_CLIENTE, NUMERO_EBCT, TIPO_SEDEX, "
                                          "TOTAL, FORNECEDOR, CENTRO_CUSTO, PLANO_CONTAS FROM EBCT WHERE EMPRESA = "
                                          ":EMPRESA AND NUMERO = :NUMERO");

RemessaEbct remessaDaLinha(db::Query& q)
{
    RemessaEbct r;
    r.numero = q.field("NUMERO").asInt();
    r.emissao = q.field("EMISSAO").asDate();
    r.tipo = q.field("TIPO").asString();
    r.cliente = q.field("CLIENTE").asInt();
    r.nomeCliente = q.field("NOME_CLIENTE").asString();
    r.numeroEbct = q.field("NUMERO_EBCT").asString();
    r.tipoSedex = q.field("TIPO_SEDEX").asString();
    r.total = q.field("TOTAL").asDouble();
    r.fornecedor = q.field("FORNECEDOR").asInt();
    r.centroCusto = q.field("CENTRO_CUSTO").asInt();
    r.planoContas = q.field("PLANO_CONTAS").asString();
    return r;
}

} // namespace

namespace {

// Starts with a space because it is appended to a statement. It fits PAGAR and IT_PAGAR alike, as
// both have these key columns. The two literals must stay equal to DocumentoEbct and SerieEbct,
// which TitulosEbct uses to find the same titles.
const QString CondicaoTitulos = QStringLiteral(" WHERE EMPRESA = :EMPRESA AND DOCUMENTO = 'DS' AND FORNECEDOR = "
                                               ":FORNECEDOR AND NUMERO = :NUMERO AND SERIE = 'EBCT'");

// Binds the three parameters of CondicaoTitulos; whatever else the statement names is bound by the
// caller.
void vincularTitulos(db::Query& q, int numero, int fornecedor)
{
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("FORNECEDOR", fornecedor);
    q.setInt("NUMERO", numero);
}

// Shared by the INSERT and the UPDATE of escrever, so both must name all of these parameters.
// Texts are cut to fixed lengths and the total rounded here, on the way to the database; the
// struct itself keeps its values.
void vincularRemessa(db::Query& q, const RemessaEbct& r)
{
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("NUMERO", r.numero);
    q.setDate("EMISSAO", r.emissao);
    q.setString("TIPO", r.tipo.left(15));
    q.setOptionalInt("CLIENTE", r.cliente);
    q.setString("NOME_CLIENTE", r.nomeCliente.left(70));
    q.setString("NUMERO_EBCT", r.numeroEbct.toUpper().left(30));
    q.setString("TIPO_SEDEX", r.tipoSedex.left(35));
    q.setDouble("TOTAL", os::roundMoney(r.total));
    q.setInt("FORNECEDOR", r.fornecedor);
    q.setOptionalInt("CENTRO_CUSTO", r.centroCusto);
    q.setString("PLANO_CONTAS", r.planoContas);
}

const QString MensagemPagoFornecedor = QStringLiteral(
    "O EBCT possuí Títulos que já foram Pagos Parcialmente ou Integralmente. Impossível alterar o Fornecedor do EBCT.");
const QString MensagemPagoValor = QStringLiteral(
    "O EBCT possuí Títulos que já foram Pagos Parcialmente ou Integralmente. Impossível alterar o Valor do EBCT.");
const QString NaoDefinido = QStringLiteral("Registro a excluir não definido. Pressione F4 para consultar");

void escrever(db::Transaction& tr, const RemessaEbct& r, bool novo)
{
    if (novo) {
        db::Query ins(tr, QStringLiteral("INSERT INTO EBCT (EMPRESA, NUMERO, EMISSAO, TIPO, CLIENTE, NOME_CLIENTE, "
                                         "NUMERO_EBCT, TIPO_SEDEX, TOTAL, FORNECEDOR, CENTRO_CUSTO, PLANO_CONTAS) VALUES "
                                         "(:EMPRESA, :NUMERO, :EMISSAO, :TIPO, :CLIENTE, :NOME_CLIENTE, :NUMERO_EBCT, "
                                         ":TIPO_SEDEX, :TOTAL, :FORNECEDOR, :CENTRO_CUSTO, :PLANO_CONTAS)"));
        vincularRemessa(ins, r);
        ins.execute();
        return;
    }
    db::Query upd(tr, QStringLiteral("UPDATE EBCT SET EMISSAO = :EMISSAO, TIPO = :TIPO, CLIENTE = :CLIENTE, NOME_CLIENTE "
                                     "= :NOME_CLIENTE, NUMERO_EBCT = :NUMERO_EBCT, TIPO_SEDEX = :TIPO_SEDEX, TOTAL = "
                                     ":TOTAL, FORNECEDOR = :FORNECEDOR, CENTRO_CUSTO = :CENTRO_CUSTO, PLANO_CONTAS = "
                                     ":PLANO_CONTAS WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
    vincularRemessa(upd, r);
    // No row updated means the shipment is gone for this company, so the save stops before its
    // titles are touched further.
    if (upd.execute() != 1)
        throw ErroPagar(NaoDefinido);
}

// The order matters: the comparison and the payment checks come before any change of supplier or
// value, and the titles are updated only once the row has its final number. Any ErroPagar leaves
// the undoing to the owner of the transaction.
ResultadoEbct gravar(db::Transaction& tr, const PedidoEbct& p)
{
    // A copy, because the number may change below while the request must stay as it was for
    // another run.
    RemessaEbct r = p.remessa;
    const bool novo = p.novo;
    // The row is written whole from the screen: only while it is still the
    // one the screen loaded.
    if (!novo && p.armazenada &&
        !LinhaEmpresaComoLida(tr, SelectEbct, p.armazenada->numero, remessaDaLinha, *p.armazenada,
                              QStringLiteral("EBCT %1").arg(p.armazenada->numero)))
        throw ErroPagar(MensagemEbctAlterado(p.armazenada->numero));
    const int ultimoFornecedor = p.armazenada ? p.armazenada->fornecedor : 0;
    // Both totals are rounded before they are compared, so a difference below a cent, such as
    // 10.001 against 10.00, is not a new total.
    const double ultimoTotal = p.armazenada ? os::roundMoney(p.armazenada->total) : 0;
    // A stored supplier of 0 never counts as changed: there is no earlier key to move titles from.
    const bool outroFornecedor = ultimoFornecedor > 0 && r.fornecedor != ultimoFornecedor;
    const bool outroTotal = p.armazenada && os::roundMoney(r.total) != ultimoTotal;
    if (!novo && ultimoFornecedor > 0) {
        // The titles locked before anything is decided on them.
        db::Query trava(tr, QStringLiteral("UPDATE PAGAR SET SEQ = SEQ") + CondicaoTitulos);
        vincularTitulos(trava, r.numero, ultimoFornecedor);
        trava.execute();
        // A title counts as paid as soon as it has a payment, whatever its value.
        if (PagamentosEbct(tr, r.numero, ultimoFornecedor) > 0) {
            // Payments block only these two changes. With the same supplier and total, a paid
            // shipment can still have its date, texts, cost centre and account saved.
            if (outroFornecedor)
                throw ErroPagar(MensagemPagoFornecedor);
            // A stored total of 0 passes here, yet a title with payments is still refused below:
            // going from 0 to 50.00, its value UPDATE matches no row and throws.
            if (outroTotal && ultimoTotal > 0)
                throw ErroPagar(MensagemPagoValor);
        }
        if (outroFornecedor) {
            // The supplier is part of the title's key. The condition looks for the old one while
            // NEW_FORNECEDOR carries the new one, and from here on the titles are found only under
            // r.fornecedor.
            db::Query mover(tr, QStringLiteral("UPDATE PAGAR SET FORNECEDOR = :NEW_FORNECEDOR") + CondicaoTitulos);
            vincularTitulos(mover, r.numero, ultimoFornecedor);
            mover.setInt("NEW_FORNECEDOR", r.fornecedor);
            mover.execute();
        }
    }
    if (novo)
        // The number typed while it is free, else the next free one.
        r.numero = GravarComProximoNumeroDaEmpresa(tr, QStringLiteral("EBCT"), EmpresaAtual, QStringLiteral("Remessa"),
                                                   p.numeroAutomatico ? 0 : std::max(r.numero, 0), [&](int numero) {
                                                       // The writer may be called again with another
                                                       // number. Storing each attempt in r leaves the
                                                       // number finally written there for the titles and
                                                       // the result: if 7 is taken and 8 is written,
                                                       // r.numero ends as 8.
                                                       r.numero = numero;
                                                       escrever(tr, r, true);
                                                   });
    else
        escrever(tr, r, false);

    // Read after the move and after the numbering, so the keys carry the supplier and number now
    // in force.
    const QList<ChaveTituloPagar> titulos = TitulosEbct(tr, r.numero, r.fornecedor);
    const QString referencia = ReferenciaTitulosEbct(r.numero, r.numeroEbct);
    if (outroTotal && !titulos.isEmpty()) {
        // Unpaid titles (checked above) take the new total.
        const QList<double> partes = DividirTotalTitulosEbct(r.total, static_cast<int>(titulos.size()));
        for (int i = 0; i < titulos.size(); ++i) {
            // One title at a time, since the last part can differ from the others. Value and both
            // balances become equal, which holds only for a title without payments, hence the
            // conditions on the payment date and on IT_PAGAR.
            db::Query v(tr, QStringLiteral("UPDATE PAGAR SET VALOR = :VALOR, SALDO = :VALOR, SALDO_LIQUIDO = :VALOR")
                                + CondicaoTitulos
                                + QStringLiteral(" AND SEQ = :SEQ AND DATA_PAGAMENTO IS NULL AND NOT EXISTS (SELECT 1 "
                                                 "FROM IT_PAGAR I WHERE I.EMPRESA = PAGAR.EMPRESA AND I.DOCUMENTO = "
                                                 "PAGAR.DOCUMENTO AND I.FORNECEDOR = PAGAR.FORNECEDOR AND I.NUMERO = "
                                                 "PAGAR.NUMERO AND I.SERIE = PAGAR.SERIE AND I.SEQ = PAGAR.SEQ)"));
            vincularTitulos(v, r.numero, r.fornecedor);
            v.setInt("SEQ", titulos[i].seq);
            v.setDouble("VALOR", partes[i]);
            if (v.execute() != 1)
                throw ErroPagar(MensagemPagoValor);
        }
    }
    // Unlike the value, these columns are written on paid titles too. The row count is not checked
    // because a shipment may have no titles.
    db::Query upd(tr, QStringLiteral("UPDATE PAGAR SET EMISSAO = :EMISSAO, REFERENCIA = :REFERENCIA, OBSERVACAO = "
                                     ":OBSERVACAO, CENTRO_CUSTO = :CENTRO_CUSTO, PLANO_CONTAS = :PLANO_CONTAS")
                          + CondicaoTitulos);
    vincularTitulos(upd, r.numero, r.fornecedor);
    upd.setDate("EMISSAO", r.emissao);
    upd.setString("REFERENCIA", referencia);
    upd.setString("OBSERVACAO", r.tipoSedex);
    upd.setOptionalInt("CENTRO_CUSTO", r.centroCusto);
    upd.setString("PLANO_CONTAS", r.planoContas);
    upd.execute();

    ResultadoEbct resultado;
    resultado.numero = r.numero;
    // Built from r rather than the request, so the payment condition receives the number actually
    // stored.
    resultado.documento = DocumentoTitulosEbct(r, p.usaCentroCusto);
    return resultado;
}

} // namespace

// Number 12 with "AB1" gives "DS(EBCT) 12 Doc.: AB1". The same text names the document in
// DocumentoTitulosEbct, so both must keep coming from here.
QString ReferenciaTitulosEbct(int numero, const QString& numeroEbct)
{
    return QStringLiteral("DS(EBCT) %1 Doc.: %2").arg(numero).arg(numeroEbct).left(50);
}

DocumentoTitulosPagar DocumentoTitulosEbct(const RemessaEbct& r, bool usaCentroCusto)
{
    DocumentoTitulosPagar d;
    d.tipoDocumento = DocumentoEbct;
    d.fornecedor = r.fornecedor;
    d.numero = r.numero;
    d.serie = SerieEbct;
    d.valorDocumento = os::roundMoney(r.total);
    d.emissao = r.emissao;
    d.nomeDocumento = ReferenciaTitulosEbct(r.numero, r.numeroEbct);
    d.referenciaDocumento = r.tipoSedex;
    d.planoContas = r.planoContas;
    // The cost centre is handed over as 0, meaning none, when the caller does not use cost
    // centres.
    d.centroCusto = usaCentroCusto ? r.centroCusto : 0;
    return d;
}

// 100.00 over 3 titles is 10000 cents: 3333, 3333 and 10000 - 6666 = 3334, giving 33.33, 33.33 and
// 33.34. The parts always add up to the rounded total; a count of zero or less gives an empty
// list.
QList<double> DividirTotalTitulosEbct(double total, int quantidade)
{
    QList<double> r;
    if (quantidade <= 0)
        return r;
    // Rounded, not truncated: 0.29 * 100.0 is slightly under 29 in floating point and would lose a
    // cent.
    const qint64 centavos = std::llround(os::roundMoney(total) * 100.0);
    const qint64 parte = centavos / quantidade;
    for (int i = 0; i < quantidade; ++i)
        r << (i + 1 < quantidade ? parte : centavos - parte * (quantidade - 1)) / 100.0;
    return r;
}

// Any other text, including an empty one, falls back to the client label.
QString FiltroEtiquetaEbct(const QString& tipo)
{
    if (tipo == QLatin1String("Representante"))
        return QStringLiteral("Representante Venda");
    if (tipo == QLatin1String("Fornecedor") || tipo == QLatin1String("Transportadora"))
        return tipo;
    return QStringLiteral("Cliente");
}

// The save does its own numbering, so the number stored can differ from this one;
// ResultadoEbct::numero is the one to rely on.
int ProximoNumeroEbct(db::Transaction& tr)
{
    return ProximoNumeroDaEmpresa(tr, QStringLiteral("EBCT"), EmpresaAtual);
}


std::optional<RemessaEbct> LerRemessaEbct(db::Transaction& tr, int numero)
{
    return LerLinhaEmpresa(tr, SelectEbct, numero, remessaDaLinha);
}

QString MensagemEbctAlterado(int numero)
{
    return MensagemAlteradoPorOutroUsuario(QStringLiteral("EBCT Nº %1").arg(numero));
}

QList<ChaveTituloPagar> TitulosEbct(db::Transaction& tr, int numero, int fornecedor)
{
    // The shipment's titles are expense titles under its own series.
    DocumentoTitulosPagar doc;
    doc.tipoDocumento = DocumentoEbct;
    doc.fornecedor = fornecedor;
    doc.numero = numero;
    doc.serie = SerieEbct;
    return TitulosDespesa(tr, doc);
}

// Counts payment rows over all the shipment's titles, not amounts. COUNT always yields one row, so
// the result is read without testing for an empty set.
int PagamentosEbct(db::Transaction& tr, int numero, int fornecedor)
{
    tr.ensureActive();
    db::Query q(tr, QStringLiteral("SELECT COUNT(*) FROM IT_PAGAR") + CondicaoTitulos);
    vincularTitulos(q, numero, fornecedor);
    q.open();
    return q.field(0).asInt();
}

ResultadoEbct GravarRemessaEbct(db::Transaction& tr, const PedidoEbct& p)
{
    tr.ensureActive();
    ResultadoEbct r;
    repeticao::repetirNaTransacao(tr, QStringLiteral("GRAVA_EBCT"), QStringLiteral("EBCT %1").arg(p.remessa.numero),
                                  [&] { r = gravar(tr, p); });
    return r;
}

// Takes the general check of the titles and replaces its refusal with EBCT wording in three cheque
// cases, tested in this order: several cheques issued, one cheque covering several titles,
// third-party cheques. Any other refusal from the general check stays as it came, and an unknown
// number is refused as undefined.
SituacaoExclusaoPagar SituacaoExclusaoEbct(db::Transaction& tr, int numero)
{
    const auto r = LerRemessaEbct(tr, numero);
    if (!r)
        return {NaoDefinido, 0};
    SituacaoExclusaoPagar s = SituacaoExclusaoTitulosPagar(tr, TitulosEbct(tr, numero, r->fornecedor), false);
    if (s.chequesEmitidos > 1)
        s.recusa = QStringLiteral("Este EBCT foi Pago com %1 Cheques Emitidos. Impossível Excluir o Registro")
                       .arg(s.chequesEmitidos);
    else if (s.chequeEmDiversosTitulos)
        s.recusa = QStringLiteral("Este EBCT possuí um Cheque que foi Pago em Diversos Títulos. Impossível Excluir o "
                                  "Registro");
    else if (s.chequesRecebidos)
        s.recusa = QStringLiteral("Este EBCT foi Pago com Cheques de Terceiros. Impossível Excluir o Registro");
    return s;
}

namespace {

QList<RegistroLogPagar> excluir(db::Transaction& tr, int numero)
{
    // The row locked first: a second station deleting or saving it waits here.
    db::Query trava(tr, QStringLiteral("UPDATE EBCT SET NUMERO = NUMERO WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
    trava.setInt("EMPRESA", EmpresaAtual);
    trava.setInt("NUMERO", numero);
    if (trava.execute() != 1)
        throw ErroPagar(NaoDefinido);
    // Read after the lock, so the supplier used to find the titles is the current one.
    const auto r = LerRemessaEbct(tr, numero);
    if (!r)
        throw ErroPagar(NaoDefinido);
    // Checked again under the lock, because payments may have been recorded since the user was
    // asked.
    const SituacaoExclusaoPagar s = SituacaoExclusaoEbct(tr, numero);
    if (!s.recusa.isEmpty())
        throw ErroPagar(s.recusa);
    // Titles and items go before the row; the supplier that leads to the titles is kept in r.
    QList<RegistroLogPagar> logs = ExcluirTitulosPagar(tr, TitulosEbct(tr, numero, r->fornecedor));
    db::Query itens(tr, QStringLiteral("DELETE FROM IT_EBCT WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
    itens.setInt("EMPRESA", EmpresaAtual);
    itens.setInt("NUMERO", numero);
    // No count is required here: a shipment may have no items.
    itens.execute();
    db::Query del(tr, QStringLiteral("DELETE FROM EBCT WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
    del.setInt("EMPRESA", EmpresaAtual);
    del.setInt("NUMERO", numero);
    if (del.execute() != 1)
        throw ErroPagar(NaoDefinido);
    logs << RegistroLogPagar{QStringLiteral("EBCT( %1 )").arg(r->numeroEbct), QStringLiteral("Exclusão"),
                             QStringLiteral("%1 ( %2 )").arg(NomeFornecedorPagar(tr, r->fornecedor)).arg(r->fornecedor)};
    return logs;
}

} // namespace

QList<RegistroLogPagar> ExcluirRemessaEbct(db::Transaction& tr, int numero)
{
    tr.ensureActive();
    QList<RegistroLogPagar> logs;
    // A station deleting or saving the same shipment is waited for.
    repeticao::repetirNaTransacao(tr, QStringLiteral("EXCLUI_EBCT"), QStringLiteral("EBCT %1").arg(numero),
                                  [&] { logs = excluir(tr, numero); });
    return logs;
}
