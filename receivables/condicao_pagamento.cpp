/*
 * Writes the receivable titles of a document, either as a whole set from a payment condition or
 * one at a time from a grid row. GravarCondicaoPagamento checks the request, refuses a document
 * that already has titles, then inserts an optional cash title followed by the instalments; the
 * cash title also gets a payment line and account postings, a cheque instalment gets a cheque row
 * and its link. GravarTituloCarteira adds one title or rewrites one on which nothing has been
 * received. Both work in the caller's transaction inside a repeatable block, and refusals leave as
 * exceptions.
 */
#include "receivables/condicao_pagamento.h"
#include "treasury/forma_dinheiro.h"

#include "treasury/estorno_pagamento_receber.h"
#include "services/globais.h"
#include "services/lancamento_conta.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/repeticao.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "treasury/cheques_recebidos.h"

namespace {

// Selects all titles of a document, since SEQ is left out; statements aimed at one title append
// it. The placeholders are the ones VincularDocumentoTitulos fills, so the two must change
// together.
const QString ChaveDocumentoCondicao = QStringLiteral("EMPRESA = :EMPRESA AND DOCUMENTO = :DOCUMENTO AND "
                                                      "CLIENTE = :CLIENTE AND NUMERO = :NUMERO AND SERIE = :SERIE");

// Full key of one title, with SEQ, for the rows that hang on it: the payment line, the cheque link
// and the title itself.
ChaveTituloReceber chaveCondicao(const Titulo& t) { return {t.documento, t.cliente, t.numero, t.serie, t.seq}; }

QString horaCondicao() { return AgoraEstacao().time().toString(QStringLiteral("hh:mm")); }

// The commission, financial-institution and boleto columns of a title.
void vincularComissaoCondicao(db::Query& q, const Titulo& t)
{
    // Shared by the INSERT and the UPDATE of RECEBER, so both statements must carry these
    // placeholder names. Commission figures keep three decimals, 2.3456 becoming 2.346, while the
    // base is rounded as money.
    q.setString("TIPO_COMISSAO", t.tipoComissao);
    q.setDouble("COMISSAO", os::roundHalfAway(t.comissaoReal, 3));
    q.setDouble("BASE", os::roundMoney(t.baseComissaoLiquidacao));
    q.setDouble("VCF", os::roundHalfAway(t.valorComissaoFatura, 3));
    q.setString("SCF", t.statusComissaoFatura);
    q.setOptionalInt("INSTITUICAO", t.instituicaoFinanceira);
    q.setDouble("TAXA_INSTITUICAO", t.taxaJurosInstituicao);
    q.setString("NUMERO_BOLETO", t.numeroBoleto.left(20));
}

// One title of the document. comInstrucao: the payment condition writes the
// collection instruction and its commission discount; the grid's new rows
// carry neither.
void inserirTituloCondicao(db::Transaction& tr, const TituloCondicao& tc, bool comInstrucao)
{
    // The column list and the value list are matched by position, so a column added to one needs
    // its value at the same place in the other.
    const Titulo& t = tc.titulo;
    QString colunas = QStringLiteral(
        "EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, EMISSAO, HORA, VENCIMENTO, DIAS, VALOR, DATA_RECEBIMENTO, "
        "VALOR_RECEBIDO, JUROS_RECEBIDO, DESCONTO_CONCEDIDO, JUROS_PENDENTES, VALOR_DESPESA, SALDO, SALDO_LIQUIDO, "
        "ENTRADA, AVISTA, CONTA, VENDEDOR, REFERENCIA, OBSERVACAO, IMPRESSAO_DUPLICATA, CENTRO_CUSTO, PLANO_CONTAS, "
        "TAXA_JUROS_MENSAL, SITUACAO_TITULO, TIPO_COMISSAO, COMISSAO_REAL, BASE_COMISSAO_LIQUIDACAO, "
        "VALOR_COMISSAO_FATURA, STATUS_COMISSAO_FATURA, INSTITUICAO_FINANCEIRA, TAXA_JUROS_MENSAL_INSTITUICAO, "
        "NUMERO_BOLETO");
    // Interest, discount, pending interest and expenses start as literal zeros, whatever the title
    // carries. SALDO and SALDO_LIQUIDO share one placeholder, so a new title has both balances
    // equal.
    QString valores = QStringLiteral(
        ":EMPRESA, :DOCUMENTO, :CLIENTE, :NUMERO, :SERIE, :SEQ, :EMISSAO, :HORA, :VENCIMENTO, :DIAS, :VALOR, "
        ":DATA_RECEBIMENTO, :VALOR_RECEBIDO, 0, 0, 0, 0, :SALDO, :SALDO, :ENTRADA, :AVISTA, :CONTA, :VENDEDOR, "
        ":REFERENCIA, :OBSERVACAO, '1', :CENTRO_CUSTO, :PLANO_CONTAS, :TAXA, :SITUACAO, :TIPO_COMISSAO, :COMISSAO, "
        ":BASE, :VCF, :SCF, :INSTITUICAO, :TAXA_INSTITUICAO, :NUMERO_BOLETO");
    // These two placeholders exist in the statement only under this condition, which is why the
    // binding further down repeats the same test.
    if (comInstrucao) {
        colunas += QStringLiteral(", INSTRUCAO_COBRANCA, PERC_COMISSAO_DESCONTO_IC");
        valores += QStringLiteral(", :INSTRUCAO, :PERC_IC");
    }
    db::Query q(tr, QStringLiteral("INSERT INTO RECEBER (%1) VALUES (%2)").arg(colunas, valores));
    VincularChaveTituloReceber(q, chaveCondicao(t));
    q.setDate("EMISSAO", t.emissao);
    q.setString("HORA", horaCondicao());
    q.setDate("VENCIMENTO", t.vencimento);
    // Derived from the two dates being stored, so that DIAS agrees with EMISSAO and VENCIMENTO in
    // the same row.
    q.setInt("DIAS", DiasAteVencimento(t.emissao, t.vencimento));
    q.setDouble("VALOR", os::roundMoney(t.valor));
    q.setDate("DATA_RECEBIMENTO", t.dataRecebimento);
    q.setDouble("VALOR_RECEBIDO", os::roundMoney(t.valorRecebido));
    q.setDouble("SALDO", os::roundMoney(t.saldo));
    q.setString("ENTRADA", tc.entrada);
    q.setString("AVISTA", tc.avista);
    q.setOptionalInt("CONTA", t.conta);
    q.setOptionalInt("VENDEDOR", t.vendedor);
    // Free texts are cut before binding, here to 50 characters, so a longer text is shortened
    // instead of being passed whole.
    q.setString("REFERENCIA", t.referencia.left(50));
    q.setString("OBSERVACAO", t.observacao.left(100));
    q.setOptionalInt("CENTRO_CUSTO", t.centroCusto);
    q.setString("PLANO_CONTAS", t.planoContas.left(20));
    q.setDouble("TAXA", os::roundMoney(t.taxaJurosMensal));
    q.setOptionalInt("SITUACAO", t.situacaoTitulo);
    vincularComissaoCondicao(q, t);
    if (comInstrucao) {
        q.setOptionalInt("INSTRUCAO", t.instrucaoCobranca);
        // A percentage of zero means no discount and is stored as NULL, not as 0.
        if (tc.percComissaoDescontoIC > 0)
            q.setDouble("PERC_IC", tc.percComissaoDescontoIC);
        else
            q.setNull("PERC_IC");
    }
    q.execute();
}

// Answers 0 whenever there is no discount to apply: the instruction is not found, its flag is null
// or other than "2", or the percentage is null or not positive. A flag of "2" with 10 gives 10; a
// flag of "1" with 10 gives 0.
double percentualDescontoInstrucao(db::Transaction& tr, int instrucao)
{
    db::Query q(tr, QStringLiteral("SELECT DESCONTA_PERCENTUAL_COMISSAO, PERCENTUAL_COMISSAO_DESCONTO FROM "
                                   "INSTRUCAO_COBRANCA WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("CADASTRO", instrucao);
    q.open();
    if (q.isEmpty() || q.field(0).isNull() || q.field(0).asString() != QLatin1String("2") || q.field(1).isNull())
        return 0;
    return q.field(1).asDouble() > 0 ? q.field(1).asDouble() : 0;
}

// A client that is not found, or has a null name, gives an empty string instead of stopping the
// recording; the name is needed just for the account postings.
QString nomeClienteCondicao(db::Transaction& tr, int cliente)
{
    db::Query q(tr, QStringLiteral("SELECT NOME FROM CLIENTE WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("CADASTRO", cliente);
    q.open();
    return q.isEmpty() || q.field(0).isNull() ? QString() : q.field(0).asString();
}

// An empty optional means that the bank does not exist, which is different from a bank that exists
// with a blank name. The caller refuses the first case alone.
std::optional<QString> nomeBancoCondicao(db::Transaction& tr, int banco)
{
    db::Query q(tr, QStringLiteral("SELECT NOME FROM BANCO WHERE CADASTRO = :CADASTRO"));
    q.setInt("CADASTRO", banco);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return q.field(0).asString();
}

// Carries the message together with the name of the field at fault. Being noreturn, it lets the
// checks below read as a sequence in which each line may rely on the ones before it.
[[noreturn]] void recusarCondicao(const QString& mensagem, const QString& campo)
{
    throw ErroCondicaoPagamento(mensagem, campo);
}

// The checks of "Gravar", in the dialog's order; answers the name of the
// cheques' bank.
QString conferirCondicao(db::Transaction& tr, const PedidoCondicaoPagamento& p, bool temDinheiro,
                         double valorDocumento)
{
    const bool prazo = p.tipo == TipoCondicaoPagamento::APrazo;
    const bool cheques = p.tipo == TipoCondicaoPagamento::Cheques;
    // What is left is cash for the whole document, including the type Nenhum. It needs just an
    // account and a receipt date, and there is no bank name to return.
    if (!prazo && !cheques) {
        if (!LerContaReceber(tr, p.contaDinheiro))
            recusarCondicao(QStringLiteral("Conta Bancária / Caixa não Informado ou Inválido. Verifique..."),
                            QStringLiteral("conta"));
        if (!p.dataRecebimento.isValid())
            recusarCondicao(QStringLiteral("Data do Recebimento não Informado ou Inválido. Verifique..."),
                            QStringLiteral("data"));
        return {};
    }
    // A cash value without an account would be lost from the titles.
    if (os::roundMoney(p.valorDinheiro) > 0 && !temDinheiro)
        recusarCondicao(QStringLiteral("Conta Bancária / Caixa não Informado ou Inválido. Verifique..."),
                        QStringLiteral("conta"));
    // Both sides are rounded before comparing, so cents decide. For a document of 100.00, cash of
    // 99.99 passes and leaves 0.01 to split, while 100.00 is refused.
    if (temDinheiro) {
        // The instalments share what the cash part leaves: a cash part that
        // reaches the document would store zero or negative instalments and
        // post more to the account than the document is worth.
        if (os::roundMoney(p.valorDinheiro) <= 0 ||
            os::roundMoney(p.valorDinheiro) >= os::roundMoney(valorDocumento))
            recusarCondicao(QStringLiteral("Valor do Pagamento em Dinheiro não Informado ou Inválido. Verifique..."),
                            QStringLiteral("valor"));
        if (!p.dataRecebimento.isValid())
            recusarCondicao(QStringLiteral("Data do Recebimento não Informado ou Inválido. Verifique..."),
                            QStringLiteral("data"));
    }
    // Instalments without cheques end their checks here. At least one instalment is required, as
    // the remaining value must be divided among them.
    if (prazo) {
        if (!p.primeiroVencimento.isValid())
            recusarCondicao(QStringLiteral("Data do Vencimento da 1º Parcela não Informado ou Inválido. Verifique..."),
                            QStringLiteral("vencimento"));
        if (p.parcelas < 1)
            recusarCondicao(QStringLiteral("Quantidade de Parcelas não Informado ou Inválido. Verifique..."),
                            QStringLiteral("parcelas"));
        return {};
    }
    // The lookup runs before the code is tested, and the next condition covers both results. After
    // it nomeBanco holds a value, which the duplicate message and the return rely on.
    const auto nomeBanco = nomeBancoCondicao(tr, p.banco);
    if (p.banco <= 0 || !nomeBanco)
        recusarCondicao(QStringLiteral("Banco não Informado ou Inexistente. Verifique..."), QStringLiteral("banco"));
    if (p.agencia.trimmed().isEmpty())
        recusarCondicao(MensagemCampoObrigatorio(QStringLiteral("Agência do Banco")), QStringLiteral("agencia"));
    if (p.numeroConta.trimmed().isEmpty())
        recusarCondicao(MensagemCampoObrigatorio(QStringLiteral("Nº da Conta do Banco")),
                        QStringLiteral("numero_conta"));
    // This number is the start of a run: the cheques take consecutive numbers from it, one per
    // instalment.
    if (p.chequeInicial < 1)
        recusarCondicao(QStringLiteral("Número do Cheque Inicial não Informado ou Inválido. Verifique..."),
                        QStringLiteral("cheque"));
    if (!p.primeiroVencimento.isValid())
        recusarCondicao(QStringLiteral("Data do Vencimento do 1º Cheque não Informado ou Inválido. Verifique..."),
                        QStringLiteral("vencimento"));
    if (p.parcelas < 1)
        recusarCondicao(QStringLiteral("Quantidade de Parcelas do Cheque não Informado ou Inválido. Verifique..."),
                        QStringLiteral("parcelas"));
    // Looks up every cheque number the recording will use: starting at 100 with three instalments,
    // 100, 101 and 102 are tested. One match refuses the whole request before any title is
    // inserted.
    for (int i = 0; i < p.parcelas; ++i) {
        db::Query q(tr, QStringLiteral("SELECT FIRST 1 1 FROM CHEQUE_RECEBIDO WHERE EMPRESA = :EMPRESA AND "
                                       "BANCO = :BANCO AND AGENCIA = :AGENCIA AND NUMERO_CONTA = :NUMERO_CONTA AND "
                                       "NUMERO_CHEQUE = :NUMERO_CHEQUE"));
        q.setInt("EMPRESA", EmpresaAtual);
        q.setInt("BANCO", p.banco);
        q.setString("AGENCIA", p.agencia);
        q.setString("NUMERO_CONTA", p.numeroConta);
        q.setInt("NUMERO_CHEQUE", p.chequeInicial + i);
        q.open();
        if (!q.isEmpty())
            recusarCondicao(QStringLiteral("Este cheque já se encontra cadastrado no sistema. Verifique...\r"
                                           "Banco         ==> %1 %2\rAgência      ==> %3\rNº Conta    ==> %4\r"
                                           "Nº Cheque ==> %5")
                                .arg(p.banco)
                                .arg(*nomeBanco, p.agencia, p.numeroConta)
                                .arg(p.chequeInicial + i),
                            QStringLiteral("cheque"));
    }
    // The name was already fetched for the checks, so it is handed back to spare a caller a second
    // query.
    return *nomeBanco;
}

void inserirChequeCondicao(db::Transaction& tr, const Titulo& t, const PedidoCondicaoPagamento& p, int numeroCheque,
                           const QString& observacao)
{
    // The cheque's own register number, distinct from the number printed on the cheque. It is kept
    // in a variable because the link row at the end must refer to the same one.
    const int numero = ProximoNumeroChequeRecebido(tr);
    db::Query c(tr, QStringLiteral(
                        "INSERT INTO CHEQUE_RECEBIDO (EMPRESA, NUMERO, BANCO, AGENCIA, NUMERO_CONTA, NUMERO_CHEQUE, "
                        "EMISSAO, VENCIMENTO, VALOR, TOTAL, CLIENTE, TITULAR, OBSERVACAO, STATUS, DOCUMENTO, NUMBER, "
                        "SERIE, SEQ) VALUES (:EMPRESA, :NUMERO, :BANCO, :AGENCIA, :NUMERO_CONTA, :NUMERO_CHEQUE, "
                        ":EMISSAO, :VENCIMENTO, :VALOR, :VALOR, :CLIENTE, 'O MESMO', :OBSERVACAO, 'Pendente', "
                        ":DOCUMENTO, :NUMBER, :SERIE, :SEQ)"));
    // NUMERO is the cheque's register number and NUMBER the title's number; swapping them would
    // tie the cheque to another title. VALOR and TOTAL share one placeholder and start equal.
    c.setInt("EMPRESA", EmpresaAtual);
    c.setInt("NUMERO", numero);
    c.setInt("BANCO", p.banco);
    c.setString("AGENCIA", p.agencia.left(10));
    c.setString("NUMERO_CONTA", p.numeroConta.left(15));
    c.setInt("NUMERO_CHEQUE", numeroCheque);
    c.setDate("EMISSAO", t.emissao);
    c.setDate("VENCIMENTO", t.vencimento);
    c.setDouble("VALOR", os::roundMoney(t.valor));
    c.setInt("CLIENTE", t.cliente);
    c.setString("OBSERVACAO", observacao.left(50));
    c.setString("DOCUMENTO", t.documento);
    c.setInt("NUMBER", t.numero);
    c.setInt("SERIE", t.serie);
    c.setInt("SEQ", t.seq);
    c.execute();
    // Ties the cheque to its title as item 1 with the title's full value. It is written after the
    // cheque row, whose number it stores.
    db::Query l(tr, QStringLiteral("INSERT INTO IT_RECEBER_CHEQUE_RECEBIDO (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, "
                                   "SEQ, ITEM, CHEQUE_RECEBIDO, VALOR, JUROS_RECEBIDO, DESCONTO_CONCEDIDO) VALUES "
                                   "(:EMPRESA, :DOCUMENTO, :CLIENTE, :NUMERO, :SERIE, :SEQ, 1, :CHEQUE, :VALOR, 0, 0)"));
    VincularChaveTituloReceber(l, chaveCondicao(t));
    l.setInt("CHEQUE", numero);
    l.setDouble("VALOR", os::roundMoney(t.valor));
    l.execute();
}

// The cash title's payment line and its posting.
void receberDinheiroCondicao(db::Transaction& tr, const Titulo& t, const QString& nomeCliente)
{
    // The payment form is not chosen by the user here: it comes from a company parameter. If that
    // code leads to no form the recording stops, as both the commission and the postings depend on
    // it.
    const int codigoForma = ParsisEmpresaAtual().inteiro(parsis::Coluna::FORMA_PAGAMENTO_DINHEIRO);
    const auto forma = LerFormaPagamentoReceber(tr, codigoForma);
    if (!forma)
        throw ErroReceber(RecusaFormaPagamentoDinheiro(tr, EmpresaAtual));
    // The new title is paid in full by one line, so the line takes the title's own value, account
    // and receipt date.
    LinhaPagamento l;
    l.item = 1;
    l.data = t.dataRecebimento;
    l.valor = t.valor;
    l.conta = t.conta;
    l.formaPagamento = codigoForma;
    // Whether the payment form generates commission is passed in, and the resulting value, base
    // and status are stored in the line inserted next.
    const ComissaoLinha c = CalcularComissaoLiquidacao(t, l.valor, 0, forma && forma->geraComissao, 0);
    db::Query q(tr, QStringLiteral("INSERT INTO IT_RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, ITEM, DATA, "
                                   "HORA, VALOR, JUROS_RECEBIDO, DESCONTO_CONCEDIDO, CONTA, FORMA_PAGAMENTO, "
                                   "VALOR_COMISSAO_LIQUIDACAO, STATUS_COMISSAO_LIQUIDACAO, "
                                   "BASE_CALCULO_COMISSAO_LIQUID) VALUES (:EMPRESA, :DOCUMENTO, :CLIENTE, :NUMERO, "
                                   ":SERIE, :SEQ, 1, :DATA, :HORA, :VALOR, 0, 0, :CONTA, :FORMA, :VCOM, :SCOM, :BCOM)"));
    VincularChaveTituloReceber(q, chaveCondicao(t));
    q.setDate("DATA", l.data);
    q.setString("HORA", horaCondicao());
    q.setDouble("VALOR", os::roundMoney(l.valor));
    q.setInt("CONTA", l.conta);
    q.setOptionalInt("FORMA", codigoForma);
    q.setDouble("VCOM", os::roundHalfAway(c.valor, 3));
    q.setString("SCOM", c.status);
    q.setDouble("BCOM", os::roundHalfAway(c.base, 3));
    q.execute();
    // If the account cannot be read, a record holding just its number stands in, so the postings
    // still know where to go.
    const ContaInfo conta = LerContaReceber(tr, l.conta).value_or(ContaInfo{l.conta, {}, {}});
    // The title received is constant and its client name is looked up separately, so a copy
    // carries the name into the posting's text and reference.
    Titulo comNome = t;
    comNome.nomeCliente = nomeCliente;
    // One payment line may produce several postings, and each goes to the account, date and value
    // it carries itself.
    for (const LancamentoReceber& lc : LancamentosLinha(comNome, l, *forma, conta, false)) {
        // A posting error is turned into ErroReceber with the same message, so callers handle the
        // failure like the other refusals of this recording. The loop stops at the first one.
        try {
            LancarContaCorrente(tr, lc.conta, lc.historico, ReferenciaPostagem(comNome), lc.tipo, t.planoContas,
                                lc.data.toString(QStringLiteral("dd/MM/yyyy")), lc.valor, lc.formaPagamento);
        } catch (const ErroLancamentoConta& e) {
            throw ErroReceber(e.mensagem());
        }
    }
}

} // namespace

// Fills the five placeholders of the document condition, taking the company from the current
// session. SEQ is not bound here: a statement that has it must set it separately.
void VincularDocumentoTitulos(db::Query& q, const DocumentoTitulos& doc)
{
    q.setInt("EMPRESA", EmpresaAtual);
    q.setString("DOCUMENTO", doc.tipoDocumento);
    q.setInt("CLIENTE", doc.cliente);
    q.setInt("NUMERO", doc.numero);
    q.setInt("SERIE", doc.serie);
}

// The cash part is taken off before dividing: 1000.00 with 100.00 in cash and three instalments
// divides 900.00. The difference is rounded first so that no fraction of a cent enters the
// division.
QList<double> ParcelasCondicao(const DocumentoTitulos& doc, double valorDinheiro, int parcelas)
{
    return DividirParcelas(os::roundMoney(doc.valorDocumento - valorDinheiro), parcelas);
}

// Entry point for grid rows: passing false leaves the collection instruction and its commission
// discount out of the INSERT.
void InserirTituloDocumento(db::Transaction& tr, const TituloCondicao& titulo)
{
    inserirTituloCondicao(tr, titulo, false);
}

// Asks for one constant row instead of counting, because the existence of a title is the whole
// answer.
bool ExistemTitulosDocumento(db::Transaction& tr, const DocumentoTitulos& doc)
{
    tr.ensureActive();
    db::Query q(tr, QStringLiteral("SELECT FIRST 1 1 FROM RECEBER WHERE ") + ChaveDocumentoCondicao);
    VincularDocumentoTitulos(q, doc);
    q.open();
    return !q.isEmpty();
}

// COALESCE turns the null sum of a document without titles into 0, and an aggregate without
// grouping returns one row, so the field can be read without an emptiness test.
double SomaTitulosDocumento(db::Transaction& tr, const DocumentoTitulos& doc)
{
    tr.ensureActive();
    db::Query q(tr, QStringLiteral("SELECT COALESCE(SUM(VALOR), 0) FROM RECEBER WHERE ") + ChaveDocumentoCondicao);
    VincularDocumentoTitulos(q, doc);
    q.open();
    return os::roundMoney(q.field(0).asDouble());
}

QString PerguntaDiferencaTitulos(double valorDocumento, double lancado, const QString& item)
{
    return QStringLiteral("Valor(es) dos títulos não fecha(m) com o valor total.\r\rValor total: R$ %1\r"
                          " Valor lançado: R$ %2\r\r Diferença: R$ %3\r\rDesejas alterar algum lançamento de %4 ?")
        .arg(FormatarValorReceber(valorDocumento), FormatarValorReceber(lancado),
             FormatarValorReceber(os::roundMoney(valorDocumento - lancado)), item);
}

// The cash title, when there is one, comes first and the instalments follow, all built from the
// same base parameters. The titles are returned in the order they were inserted.
ResultadoReceber GravarCondicaoPagamento(db::Transaction& tr, const DocumentoTitulos& doc,
                                         const PedidoCondicaoPagamento& p)
{
    tr.ensureActive();
    ResultadoReceber r;
    repeticao::repetirNaTransacao(tr, QStringLiteral("CONDICAO_PAGAMENTO"), QStringLiteral("Títulos"), [&] {
        // The block can run again, so the result is cleared at its start; otherwise titles of an
        // abandoned attempt would remain in the list.
        r = ResultadoReceber();
        const bool dinheiroTotal =
            p.tipo == TipoCondicaoPagamento::Dinheiro || p.tipo == TipoCondicaoPagamento::Nenhum;
        // For the full cash types this is true even before the account is known, as
        // conferirCondicao refuses a missing one. For the others, cash counts only if an existing
        // account was given.
        const bool temDinheiro = dinheiroTotal || (p.contaDinheiro > 0 && LerContaReceber(tr, p.contaDinheiro));
        conferirCondicao(tr, p, temDinheiro, doc.valorDocumento);
        // Asked inside the repeated block, so each attempt looks again before its first INSERT.
        // Without it a second recording of the same document would add to the titles of the first.
        if (ExistemTitulosDocumento(tr, doc))
            throw ErroReceber(QStringLiteral("O Documento já possui Títulos gravados por outro usuário. Nada foi "
                                             "gravado. Verifique..."));
        const auto& parsisEmpresa = ParsisEmpresaAtual();
        // Values common to every title of the document. Each title copies this and sets its own
        // sequence, value and dates, so nothing leaks from one to the next.
        ParametrosTituloCondicao base;
        base.juroAtrasoMensal = parsisEmpresa.duplo(parsis::Coluna::JURO_ATRAZO_MENSAL);
        base.usaCentroCusto = ParametroAtivo(parsis::Coluna::USA_CENTRO_CUSTO_FINANCEIRO);
        base.percComissaoDescontoIC = percentualDescontoInstrucao(tr, doc.instrucaoCobranca);
        const QString nomeCliente = nomeClienteCondicao(tr, doc.cliente);
        // Sequences are handed out as titles are built. For 1000.00 with 100.00 in cash and three
        // instalments, the cash title is 1 and the instalments sharing 900.00 are 2 to 4; without
        // cash they start at 1.
        int seq = 1;
        const double dinheiro = dinheiroTotal ? doc.valorDocumento : (temDinheiro ? p.valorDinheiro : 0);
        if (temDinheiro) {
            ParametrosTituloCondicao pd = base;
            pd.seq = seq++;
            pd.valor = dinheiro;
            pd.dataRecebimento = p.dataRecebimento;
            pd.contaDinheiro = p.contaDinheiro;
            // The cash part counts as DinheiroAPrazo only beside plain instalments; with cheques,
            // or when cash pays everything, it is DinheiroAVista.
            const TituloCondicao tc = MontarTituloCondicao(
                doc, p.tipo == TipoCondicaoPagamento::APrazo ? TipoTituloCondicao::DinheiroAPrazo
                                                             : TipoTituloCondicao::DinheiroAVista,
                pd);
            inserirTituloCondicao(tr, tc, true);
            // Runs after the title is inserted, since the payment line is stored under that
            // title's key.
            receberDinheiroCondicao(tr, tc.titulo, nomeCliente);
            r.titulos.append(tc.titulo);
        }
        // Leaves the block, not the function: the result already holds the cash title, and there
        // is no remainder to divide.
        if (dinheiroTotal)
            return;
        // Values and due dates are two lists read with the same index, both made from the same
        // number of instalments, which the checks have found to be at least 1.
        const QList<double> valores = ParcelasCondicao(doc, dinheiro, p.parcelas);
        const QList<QDate> vencimentos = VencimentosParcelas(p.primeiroVencimento, p.parcelas);
        for (int i = 0; i < valores.size(); ++i) {
            ParametrosTituloCondicao pp = base;
            pp.seq = seq++;
            pp.valor = valores[i];
            pp.vencimento = vencimentos[i];
            const bool cheque = p.tipo == TipoCondicaoPagamento::Cheques;
            const TituloCondicao tc = MontarTituloCondicao(
                doc, cheque ? TipoTituloCondicao::ParcelaCheque : TipoTituloCondicao::ParcelaAPrazo, pp);
            inserirTituloCondicao(tr, tc, true);
            // The offset from the first cheque number is the instalment's index, not its sequence,
            // so a cash title in front does not shift the numbers. These are the numbers tested
            // for duplicates earlier.
            if (cheque)
                inserirChequeCondicao(tr, tc.titulo, p, p.chequeInicial + i, doc.observacao);
            r.titulos.append(tc.titulo);
        }
    });
    return r;
}

// A positive sequence rewrites that title; any other value adds a title at the end of the
// document. The checks on date, value and boleto apply to both.
ResultadoReceber GravarTituloCarteira(db::Transaction& tr, const DocumentoTitulos& doc, const LinhaCarteira& linha)
{
    tr.ensureActive();
    ResultadoReceber r;
    repeticao::repetirNaTransacao(tr, QStringLiteral("TITULO_CARTEIRA"),
                                  QStringLiteral("Título %1 Parc. %2").arg(doc.numero).arg(linha.seq), [&] {
        // Cleared on each run of the block, so a repeated attempt does not leave two log entries
        // for one change.
        r = ResultadoReceber();
        std::optional<Titulo> armazenado;
        if (linha.seq > 0) {
            // The stored row is opened before anything is decided, because its receipt state can
            // refuse the change and its commission fields feed the new version.
            auto q = repeticao::abrirComTrava(
                tr,
                QStringLiteral("SELECT DATA_RECEBIMENTO, VALOR_RECEBIDO, VALOR_DESPESA, TIPO_COMISSAO, COMISSAO_REAL, "
                               "VALOR_COMISSAO_FATURA, STATUS_COMISSAO_FATURA FROM RECEBER WHERE ")
                    + ChaveDocumentoCondicao + QStringLiteral(" AND SEQ = :SEQ"),
                [&](db::Query& p) {
                    VincularDocumentoTitulos(p, doc);
                    p.setInt("SEQ", linha.seq);
                },
                QStringLiteral("Título %1 Parc. %2").arg(doc.numero).arg(linha.seq));
            if (q->isEmpty())
                throw ErroReceber(MensagemTituloAlterado(Titulo{.numero = doc.numero, .seq = linha.seq}));
            // Either sign of a receipt is enough: a date, or a positive received value. A title
            // with 50.00 received and no date is therefore refused too.
            if (!q->field("DATA_RECEBIMENTO").isNull()
                || (!q->field("VALOR_RECEBIDO").isNull() && os::roundMoney(q->field("VALOR_RECEBIDO").asDouble()) > 0))
                throw ErroReceber(QStringLiteral("Esse vencimento já foi recebido integralmente ou parcialmente. "
                                                 "Impossível alterar o título do cliente. Verifique..."));
            // The row is written whole: another station's change since the
            // grid loaded it is never written over.
            if (linha.lido) {
                const std::optional<Titulo> gravado = LerTitulo(
                    tr, {doc.tipoDocumento, doc.cliente, doc.numero, doc.serie, linha.seq});
                if (!gravado || !TituloComoLido(*gravado, *linha.lido))
                    throw ErroReceber(MensagemTituloAlterado(gravado.value_or(*linha.lido)));
            }
            // Keeps the stored values that the grid row does not supply. The filled optional also
            // marks, from here on, that this is an alteration and not an inclusion.
            Titulo s;
            s.valorDespesa = q->field("VALOR_DESPESA").asDouble();
            s.tipoComissao = q->field("TIPO_COMISSAO").asString();
            s.comissaoReal = q->field("COMISSAO_REAL").asDouble();
            s.valorComissaoFatura = q->field("VALOR_COMISSAO_FATURA").asDouble();
            s.statusComissaoFatura = q->field("STATUS_COMISSAO_FATURA").asString().trimmed();
            armazenado = s;
        }
        if (!linha.vencimento.isValid())
            throw ErroReceber(QStringLiteral("Vencimento do Título não Informado. Verifique..."));
        // Tested after rounding, so a value such as 0.004, which rounds to zero, is refused like
        // an empty one.
        if (os::roundMoney(linha.valor) <= 0)
            throw ErroReceber(QStringLiteral("Valor do Título não Informado. Verifique..."));
        if (!linha.numeroBoleto.trimmed().isEmpty() && linha.conta <= 0)
            throw ErroReceber(QStringLiteral("Para informar o número do boleto, é necessário informar a conta. "
                                             "Verifique..."));
        ParametrosTituloCondicao pp;
        pp.valor = linha.valor;
        pp.vencimento = linha.vencimento;
        pp.juroAtrasoMensal = ParsisEmpresaAtual().duplo(parsis::Coluna::JURO_ATRAZO_MENSAL);
        pp.usaCentroCusto = ParametroAtivo(parsis::Coluna::USA_CENTRO_CUSTO_FINANCEIRO);
        if (linha.seq > 0) {
            pp.seq = linha.seq;
        } else {
            // A new title takes the number after the highest one: with 1, 2 and 4 stored it gets
            // 5, so a gap is not refilled. A document without titles starts at 1.
            db::Query n(tr, QStringLiteral("SELECT COALESCE(MAX(SEQ), 0) + 1 FROM RECEBER WHERE ")
                                + ChaveDocumentoCondicao);
            VincularDocumentoTitulos(n, doc);
            n.open();
            pp.seq = n.field(0).asInt();
        }
        // Works on a copy, as the row may have its own issue date and the stored title its own
        // commission terms, while the document is constant and shared by its other rows.
        DocumentoTitulos d = doc;
        d.emissao = linha.emissao.isValid() ? linha.emissao : doc.emissao;
        // An existing title keeps the commission type and rate it was saved with, even if the
        // document now has others.
        if (armazenado) {
            d.tipoComissao = armazenado->tipoComissao;
            d.comissao = armazenado->comissaoReal;
        }
        TituloCondicao tc = MontarTituloCondicao(d, TipoTituloCondicao::ParcelaAPrazo, pp);
        // A reference into tc, not a copy: the adjustments below must reach the INSERT, which
        // receives tc.
        Titulo& t = tc.titulo;
        t.numeroBoleto = linha.numeroBoleto.trimmed();
        t.conta = linha.conta;
        // Must be set before the balance is computed further down. A new title has no expenses
        // yet.
        t.valorDespesa = armazenado ? armazenado->valorDespesa : 0;
        // A commission the representative's payable already holds stays as
        // stored: crediting it again would have it committed twice.
        if (armazenado && (armazenado->statusComissaoFatura == QLatin1String("Empenhado")
                           || armazenado->statusComissaoFatura == QLatin1String("Liquidado"))) {
            t.valorComissaoFatura = armazenado->valorComissaoFatura;
            t.statusComissaoFatura = armazenado->statusComissaoFatura;
        }
        // Computed once value and expenses are final: 100.00 with 5.00 of expenses gives 105.00 in
        // both balances. The assumption that nothing was received holds because such titles were
        // refused above.
        t.saldo = t.saldoLiquido = os::roundMoney(t.valor + t.valorDespesa);
        if (armazenado) {
            // The condition repeats that nothing was received, so the UPDATE itself will not touch
            // a title already paid. Columns left out, such as the expenses, reference and
            // observation, keep their stored contents.
            db::Query u(tr, QStringLiteral(
                                "UPDATE RECEBER SET EMISSAO = :EMISSAO, HORA = :HORA, VENCIMENTO = :VENCIMENTO, "
                                "DIAS = :DIAS, VALOR = :VALOR, SALDO = :SALDO, SALDO_LIQUIDO = :SALDO, "
                                "CONTA = :CONTA, NUMERO_BOLETO = :NUMERO_BOLETO, TIPO_COMISSAO = :TIPO_COMISSAO, "
                                "COMISSAO_REAL = :COMISSAO, BASE_COMISSAO_LIQUIDACAO = :BASE, "
                                "VALOR_COMISSAO_FATURA = :VCF, STATUS_COMISSAO_FATURA = :SCF, "
                                "INSTITUICAO_FINANCEIRA = :INSTITUICAO, TAXA_JUROS_MENSAL_INSTITUICAO = "
                                ":TAXA_INSTITUICAO WHERE ")
                                + ChaveDocumentoCondicao
                                + QStringLiteral(" AND SEQ = :SEQ AND DATA_RECEBIMENTO IS NULL AND "
                                                 "COALESCE(VALOR_RECEBIDO, 0) = 0"));
            VincularDocumentoTitulos(u, doc);
            u.setInt("SEQ", t.seq);
            u.setDate("EMISSAO", t.emissao);
            u.setString("HORA", horaCondicao());
            u.setDate("VENCIMENTO", t.vencimento);
            u.setInt("DIAS", DiasAteVencimento(t.emissao, t.vencimento));
            u.setDouble("VALOR", os::roundMoney(t.valor));
            u.setDouble("SALDO", t.saldo);
            u.setOptionalInt("CONTA", t.conta);
            vincularComissaoCondicao(u, t);
            // One row is expected. Zero means the title is gone or no longer meets the condition,
            // and it is reported as changed instead of passing for saved.
            if (u.execute() != 1)
                throw ErroReceber(MensagemTituloAlterado(t));
        } else {
            inserirTituloCondicao(tr, tc, false);
        }
        // Returns the title as written, with the sequence it was given, which the caller cannot
        // know beforehand for a new row.
        r.titulos = {t};
        // The log entry is handed back in the result, not stored here. It identifies the title by
        // its key and new balance and says whether it was altered or included.
        r.logs.append({QStringLiteral("%1 Cliente..: %2 Numero..: %3 Serie..: %4 Parc.: %5 Saldo..: %6")
                           .arg(t.documento)
                           .arg(t.cliente)
                           .arg(t.numero)
                           .arg(t.serie)
                           .arg(t.seq)
                           .arg(FormatarValorReceber(t.saldo)),
                       armazenado ? QStringLiteral("Alteração") : QStringLiteral("Inclusão"), t.referencia});
    });
    return r;
}
