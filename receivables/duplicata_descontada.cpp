/*
 * Discounts a sales order's receivables and reverses the discount. Both writers follow the same
 * path: lock and re-read the order, run the refusals, write RECEBER and PEDIDO_VENDA, then return
 * a ResultadoReceber with the history rows. Titles are tied to an order by the key of company,
 * 'PV', customer, number and series 1; lookup, insert, update and reversal must agree on it. The
 * work sits in a lambda given to repetirNaTransacao, so it must not lean on anything a previous
 * run left behind.
 */
#include "receivables/duplicata_descontada.h"

#include "receivables/condicao_pagamento.h"
#include "receivables/regras_condicao_pagamento.h"
#include "receivables/regras_desconto_duplicata.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/repeticao.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

namespace {

// Joins two texts with " - " when both have content: "Rua A" and "Centro" give "Rua A - Centro",
// while "Rua A" and "" give plain "Rua A", with no dangling separator.
QString JuntarDesconto(const QString& a, const QString& b)
{
    return a.isEmpty() || b.isEmpty() ? a + b : a + QStringLiteral(" - ") + b;
}

// Selects an order's titles as a group: SEQ is left out, so a statement with this key reaches
// every instalment. The literals 'PV' and 1 must stay equal to the tipoDocumento and serie that
// criarTitulosPedidoDescontado stores, or saved titles would no longer be found and a second save
// would insert them again.
const QString ChaveTitulosPedidoDescontado = QStringLiteral(
    "EMPRESA = :EMPRESA AND DOCUMENTO = 'PV' AND CLIENTE = :CLIENTE AND NUMERO = :NUMERO AND SERIE = 1");

void vincularPedidoDescontado(db::Query& q, int cliente, int numero)
{
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("CLIENTE", cliente);
    q.setInt("NUMERO", numero);
}

bool existemTitulosPedidoDescontado(db::Transaction& tr, int cliente, int numero)
{
    db::Query q(tr, QStringLiteral("SELECT FIRST 1 1 FROM RECEBER WHERE ") + ChaveTitulosPedidoDescontado);
    vincularPedidoDescontado(q, cliente, numero);
    q.open();
    return !q.isEmpty();
}

// Builds the remark put on the titles: 123 gives "REFERENTE A NOTA FISCAL Nº 123", and zero or
// less gives an empty text, meaning no invoice is tied to the discount.
QString ObservacaoNotaDesconto(int numeroNota)
{
    return numeroNota > 0 ? QStringLiteral("REFERENTE A NOTA FISCAL Nº %1").arg(numeroNota) : QString();
}

// The order read again under lock, so two stations never discount it at once.
PedidoDescontado travarPedidoDescontado(db::Transaction& tr, int numero)
{
    // The lock has its own small statement because Firebird accepts WITH LOCK on a plain
    // single-table select, not on a joined one like that in LerPedidoDescontado. The row stays
    // locked until the caller's transaction ends.
    db::Query lock(tr, QStringLiteral("SELECT NUMERO FROM PEDIDO_VENDA WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO "
                                      "FOR UPDATE WITH LOCK"));
    lock.setInt("EMPRESA", EmpresaAtual);
    lock.setInt("NUMERO", numero);
    lock.open();
    // The full read comes after the lock, so the checks and writes that follow work on an order
    // row another station can't change meanwhile. A number of zero or less counts as missing
    // without reading further.
    const auto p = numero > 0 && !lock.isEmpty() ? LerPedidoDescontado(tr, numero) : std::nullopt;
    if (!p)
        throw ErroDuplicataDescontada(MensagemPedidoDescontadoInexistente, QStringLiteral("pedido"));
    return *p;
}

// Splits the order into instalments through ParcelasDuplicataDescontada and inserts a title for
// each. It expects an order that has no 'PV' titles yet, which GravarDuplicataDescontada checks
// first, and a request whose rate is already rounded.
void criarTitulosPedidoDescontado(db::Transaction& tr, const PedidoDescontado& pedido,
                                  const PedidoGravacaoDesconto& p)
{
    const Parsis& parsis = ParsisEmpresaAtual();
    PedidoDescontoDuplicata regra;
    regra.totalProduto = pedido.totalProduto;
    regra.valorDesconto = pedido.valorDesconto;
    regra.valorFrete = pedido.valorFrete;
    regra.valorSeguro = pedido.valorSeguro;
    regra.valorDespesa = pedido.valorDespesa;
    regra.total = pedido.total;
    regra.dias = pedido.dias;
    regra.naoGerarTituloQuebrado = parsis.texto(parsis::Coluna::NAO_GERAR_TITULO_QUEBRADO) == QLatin1String("2");
    const QList<ParcelaDescontoDuplicata> parcelas = ParcelasDuplicataDescontada(regra, p.emissao);
    // Without this stop an order that yields no instalments would be marked as discounted with no
    // title behind it. It is raised before the first insert, so nothing is half written.
    if (parcelas.isEmpty())
        throw ErroDuplicataDescontada(QStringLiteral("O Pedido do Cliente não possui Prazos de Vencimento. "
                                                     "Impossível gerar as Duplicatas. Verifique..."),
                                      QStringLiteral("pedido"));

    DocumentoTitulos doc;
    doc.tipoDocumento = DocumentoPedidoDescontado;
    doc.cliente = pedido.cliente;
    doc.numero = pedido.numero;
    doc.serie = 1;
    doc.valorDocumento = pedido.total;
    doc.emissao = p.emissao;
    doc.representante = pedido.representante;
    doc.planoContas = pedido.planoContas;
    doc.situacaoTitulo = parsis.inteiro(parsis::Coluna::SITUACAO_TITULO_DESCONTO_TITULO);
    doc.referencia = QStringLiteral("PV %1").arg(pedido.numero);
    doc.observacao = ObservacaoNotaDesconto(p.numeroNota);
    doc.tipoComissao = pedido.tipoComissao;
    doc.comissao = ComissaoRealDuplicataDescontada(pedido.comissao, pedido.totalProduto, pedido.total);
    doc.instituicaoFinanceira = p.instituicao;
    doc.taxaJurosInstituicao = p.taxaJuros;
    for (const ParcelaDescontoDuplicata& parcela : parcelas) {
        ParametrosTituloCondicao pt;
        pt.seq = parcela.seq;
        pt.valor = parcela.valor;
        pt.vencimento = parcela.vencimento;
        pt.juroAtrasoMensal = parsis.duplo(parsis::Coluna::JURO_ATRAZO_MENSAL);
        TituloCondicao tc = MontarTituloCondicao(doc, TipoTituloCondicao::ParcelaAPrazo, pt);
        // The invoice commission only for "Fatura" with a commission on the order.
        if (!(pedido.tipoComissao == ComissaoFatura && pedido.comissao > 0)) {
            tc.titulo.valorComissaoFatura = 0;
            tc.titulo.statusComissaoFatura.clear();
        }
        InserirTituloDocumento(tr, tc);
    }
}

} // namespace

// Reads the order with its customer, representative, collection instruction and institution in a
// single row. The LEFT JOINs keep the order when one of these has no matching record, so an empty
// result means the order itself doesn't exist. No lock is taken here.
std::optional<PedidoDescontado> LerPedidoDescontado(db::Transaction& tr, int numero)
{
    QString dias;
    // Adds ", P.DIAS_01" to ", P.DIAS_12". The leading comma lets the text follow the fixed
    // columns directly, and the two-digit padding has to match the names used when the fields are
    // read below.
    for (int i = 1; i <= 12; ++i)
        dias += QStringLiteral(", P.DIAS_%1").arg(i, 2, 10, QLatin1Char('0'));
    db::Query q(tr, QStringLiteral(
                        "SELECT P.NUMERO, P.STATUS, P.EMISSAO, P.CONTATO, P.NUMERO_PEDIDO, P.CLIENTE, C.NOME, C.ENDERECO, "
                        "C.BAIRRO, C.CIDADE, C.ESTADO, C.FONE, C.PLANO_CONTAS, P.REPRESENTANTE, R.NOME AS NOME_REP, "
                        "R.TIPO_COMISSAO, P.INSTRUCAO_COBRANCA, I.DESCRICAO AS DESCRICAO_IC, "
                        "I.PERMITE_DESCONTAR_TITULO_BANCO, P.OBSERVACAO_01, P.OBSERVACAO_02, P.OBSERVACAO_03, "
                        "P.NUMERO_LOTE_FABRICACAO, P.TOTAL_PRODUTO, P.TOTAL, P.VALOR_FRETE, P.VALOR_SEGURO, "
                        "P.VALOR_DESPESA, P.VALOR_DESCONTO, P.COMISSAO, P.DUPLICATA_DESCONTADA, "
                        "P.EMISSAO_DUPLICATA_DESCONTADA, P.INSTITUICAO_FINANCEIRA, F.NOME AS NOME_INST, "
                        "P.TAXA_JUROS_MENSAL_INSTITUICAO, P.SERIE_NOTA_FISCAL, P.NUMERO_NOTA_FISCAL")
                        + dias
                        + QStringLiteral(
                            " FROM PEDIDO_VENDA P LEFT JOIN CLIENTE C ON C.EMPRESA = P.EMPRESA AND C.CADASTRO = "
                            "P.CLIENTE LEFT JOIN REPRESENTANTE_VENDA R ON R.EMPRESA = P.EMPRESA AND R.CADASTRO = "
                            "P.REPRESENTANTE LEFT JOIN INSTRUCAO_COBRANCA I ON I.EMPRESA = P.EMPRESA AND "
                            "I.CADASTRO = P.INSTRUCAO_COBRANCA LEFT JOIN FORNECEDOR F ON F.EMPRESA = P.EMPRESA AND "
                            "F.CADASTRO = P.INSTITUICAO_FINANCEIRA WHERE P.EMPRESA = :EMPRESA AND P.NUMERO = :NUMERO"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("NUMERO", numero);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    PedidoDescontado p;
    p.numero = q.field("NUMERO").asInt();
    // Trimmed because the save compares the status with "Cancelado" exactly, and trailing blanks
    // would let a cancelled order through.
    p.status = q.field("STATUS").asString().trimmed();
    p.emissao = q.field("EMISSAO").asDate();
    p.contato = q.field("CONTATO").asString();
    p.numeroPedido = q.field("NUMERO_PEDIDO").asString();
    p.cliente = q.field("CLIENTE").asInt();
    p.nomeCliente = q.field("NOME").asString();
    p.endereco = JuntarDesconto(q.field("ENDERECO").asString(), q.field("BAIRRO").asString());
    p.cidade = JuntarDesconto(q.field("CIDADE").asString(), q.field("ESTADO").asString());
    p.fone = q.field("FONE").asString();
    p.planoContas = q.field("PLANO_CONTAS").asString();
    p.representante = q.field("REPRESENTANTE").asInt();
    p.nomeRepresentante = q.field("NOME_REP").asString();
    p.tipoComissao = q.field("TIPO_COMISSAO").asString();
    p.instrucaoCobranca = q.field("INSTRUCAO_COBRANCA").asInt();
    p.descricaoInstrucao = q.field("DESCRICAO_IC").asString();
    // Permission needs a stored "2". An order with no matching collection instruction has NULL
    // here, so it can't be discounted.
    p.permiteDescontar = q.field("PERMITE_DESCONTAR_TITULO_BANCO").asString() == QLatin1String("2");
    for (const char* o : {"OBSERVACAO_01", "OBSERVACAO_02", "OBSERVACAO_03"})
        p.observacoes << q.field(QString::fromLatin1(o)).asString();
    // All twelve counts are appended, zeros included, so dias[0] is DIAS_01 and dias[11] is
    // DIAS_12; telling used entries from unused ones is left to the instalment rule.
    for (int i = 1; i <= 12; ++i)
        p.dias << (q.field(QStringLiteral("DIAS_%1").arg(i, 2, 10, QLatin1Char('0')))).asInt();
    p.lote = q.field("NUMERO_LOTE_FABRICACAO").asInt();
    p.totalProduto = q.field("TOTAL_PRODUTO").asDouble();
    p.total = q.field("TOTAL").asDouble();
    p.valorFrete = q.field("VALOR_FRETE").asDouble();
    p.valorSeguro = q.field("VALOR_SEGURO").asDouble();
    p.valorDespesa = q.field("VALOR_DESPESA").asDouble();
    p.valorDesconto = q.field("VALOR_DESCONTO").asDouble();
    p.comissao = q.field("COMISSAO").asDouble();
    p.descontado = q.field("DUPLICATA_DESCONTADA").asString() == QLatin1String("2");
    p.emissaoDuplicata = q.field("EMISSAO_DUPLICATA_DESCONTADA").asDate();
    p.instituicao = q.field("INSTITUICAO_FINANCEIRA").asInt();
    p.nomeInstituicao = q.field("NOME_INST").asString();
    p.taxaJuros = q.field("TAXA_JUROS_MENSAL_INSTITUICAO").asDouble();
    p.serieNota = q.field("SERIE_NOTA_FISCAL").asInt();
    p.numeroNota = q.field("NUMERO_NOTA_FISCAL").asInt();
    return p;
}

// Lists the order's lines by SEQ, each with its fifteen grid quantities summed by the database
// into one figure. An order without lines, or one that doesn't exist, gives an empty list.
QList<ItemPedidoDescontado> LerItensPedidoDescontado(db::Transaction& tr, int numero)
{
    QString baixado;
    // Builds "COALESCE(I.QUANTIDADE_A_FATURAR_GRADE_01, 0) +
    // COALESCE(I.QUANTIDADE_A_FATURAR_GRADE_02, 0)" and so on up to 15; the first term has no plus
    // sign before it. COALESCE is needed because in SQL a single NULL term would turn the whole
    // sum into NULL.
    for (int i = 1; i <= 15; ++i)
        baixado += QStringLiteral("%1COALESCE(I.QUANTIDADE_A_FATURAR_GRADE_%2, 0)")
                       .arg(i == 1 ? QString() : QStringLiteral(" + "))
                       .arg(i, 2, 10, QLatin1Char('0'));
    db::Query q(tr, QStringLiteral("SELECT I.REFERENCIA, I.DESCRICAO_PRODUTO, I.UNIDADE_PRODUTO, I.COR, "
                                   "CO.DESCRICAO AS DESCRICAO_COR, I.LOTE, I.QUANTIDADE, I.VALOR, I.TOTAL, (")
                        + baixado
                        + QStringLiteral(") AS BAIXADO FROM IT_PEDIDO_VENDA I LEFT JOIN CORES CO ON CO.EMPRESA = "
                                         "I.EMPRESA AND CO.CADASTRO = I.COR WHERE I.EMPRESA = :EMPRESA AND I.NUMERO = "
                                         ":NUMERO ORDER BY I.SEQ"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("NUMERO", numero);
    q.open();
    QList<ItemPedidoDescontado> itens;
    // Fields are taken by position, so the SELECT list and the members of ItemPedidoDescontado
    // must keep the same order; a column put in the middle would shift the values after it.
    for (; !q.eof(); q.next())
        itens.append({q.field(0).asString(), q.field(1).asString(), q.field(2).asString(),
                      q.field(3).asInt(), q.field(4).asString(), q.field(5).asInt(),
                      q.field(6).asDouble(), q.field(7).asDouble(), q.field(8).asDouble(),
                      q.field(9).asDouble()});
    return itens;
}

// Institutions are rows of the supplier table FORNECEDOR. This returns whatever supplier has the
// code, with its type as stored; whether that type may discount bills is decided in
// GravarDuplicataDescontada.
std::optional<InstituicaoFinanceira> LerInstituicaoFinanceira(db::Transaction& tr, int codigo)
{
    db::Query q(tr, QStringLiteral("SELECT NOME, TIPO_INSTITUICAO_FINANCEIRA, TAXA_JUROS_MENSAL_INSTITUICAO FROM "
                                   "FORNECEDOR WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("CADASTRO", codigo);
    q.open();
    if (codigo <= 0 || q.isEmpty())
        return std::nullopt;
    return InstituicaoFinanceira{codigo, q.field(0).asString(), q.field(1).asString(),
                                 os::roundMoney(q.field(2).asDouble())};
}

std::optional<int> ClienteNotaPedidoDescontado(db::Transaction& tr, int serie, int numero)
{
    db::Query q(tr, QStringLiteral("SELECT CLIENTE FROM NOTA WHERE EMPRESA = :EMPRESA AND SERIE = :SERIE AND NUMERO = "
                                   ":NUMERO"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("SERIE", serie);
    q.setInt("NUMERO", numero);
    q.open();
    if (numero <= 0 || q.isEmpty())
        return std::nullopt;
    return q.field(0).asInt();
}

// The name is filled in last, so a percent sign within it isn't taken for a placeholder.
QString MensagemNotaOutroCliente(int numero, const QString& nomeCliente)
{
    return QStringLiteral("A Nota Fiscal de Venda Nº %1 não foi Faturado ao Cliente %2").arg(numero).arg(nomeCliente);
}

// Checks the order first, then date, invoice, institution and rate, and after that writes the
// titles before the order. The refusals raised here come ahead of the first write, so a rejected
// request changes no row. The first one met ends the save.
ResultadoReceber GravarDuplicataDescontada(db::Transaction& tr, const PedidoGravacaoDesconto& p)
{
    tr.ensureActive();
    ResultadoReceber r;
    repeticao::repetirNaTransacao(tr, QStringLiteral("DUPLICATA_DESCONTADA"), QStringLiteral("Pedido %1").arg(p.pedido),
                                  [&] {
        // Reset inside the lambda: were the block run again, log rows or an item mark from the
        // earlier run would otherwise remain.
        r = ResultadoReceber();
        const PedidoDescontado pedido = travarPedidoDescontado(tr, p.pedido);
        // A cancelled order sells nothing: no bills are drawn on it.
        if (pedido.status == QLatin1String("Cancelado"))
            throw ErroDuplicataDescontada(QStringLiteral("O Pedido de Venda Nº %1 encontra-se Cancelado. Impossível "
                                                         "Descontar as Duplicatas do Pedido. Verifique...")
                                              .arg(pedido.numero),
                                          QStringLiteral("pedido"));
        if (!pedido.permiteDescontar)
            throw ErroDuplicataDescontada(QStringLiteral("A Instrução de Cobranca %1 não Permite fazer o Desconto das "
                                                         "Duplicatas do Pedido")
                                              .arg(pedido.descricaoInstrucao),
                                          QStringLiteral("pedido"));
        if (!p.emissao.isValid())
            throw ErroDuplicataDescontada(QStringLiteral("Data da Emissão da Duplicata Descontada não Informado ou "
                                                         "Inválido. Verifique..."),
                                          QStringLiteral("emissao"));
        if (p.numeroNota > 0) {
            const auto cliente = ClienteNotaPedidoDescontado(tr, p.serieNota, p.numeroNota);
            if (!cliente)
                throw ErroDuplicataDescontada(QStringLiteral("Número da Nota Fiscal Inexistente. Verifique..."),
                                              QStringLiteral("nota"));
            if (*cliente != pedido.cliente)
                throw ErroDuplicataDescontada(MensagemNotaOutroCliente(p.numeroNota, pedido.nomeCliente),
                                              QStringLiteral("nota"));
        }
        const auto instituicao = LerInstituicaoFinanceira(tr, p.instituicao);
        if (!instituicao)
            throw ErroDuplicataDescontada(
                QStringLiteral("Instituição Financeira não Informado ou Inexistente. Verifique..."),
                QStringLiteral("instituicao"));
        if (instituicao->tipo != QLatin1String("Banco") && instituicao->tipo != QLatin1String("Factoring"))
            throw ErroDuplicataDescontada(QStringLiteral("O Fornecedor %1 não está cadastrado como Factoring ou Banco. "
                                                         "Verifique...")
                                              .arg(instituicao->nome),
                                          QStringLiteral("instituicao"));
        // Rounded before the test, so a rate too small to survive rounding is refused like a
        // missing one, and the titles and the order store the same figure.
        const double taxa = os::roundMoney(p.taxaJuros);
        if (taxa == 0)
            throw ErroDuplicataDescontada(
                MensagemCampoObrigatorio(QStringLiteral("Taxa de Juros Mensal da Instituição Financeira")),
                QStringLiteral("taxa"));
        // A normalised copy: p stays as the caller gave it, while the writes below use the rounded
        // rate and, when there is no invoice number, series 0.
        PedidoGravacaoDesconto gravado = p;
        gravado.taxaJuros = taxa;
        if (p.numeroNota <= 0)
            gravado.serieNota = 0;

        // Asked once, before the insert: the answer picks the branch and later names the history
        // row "Inclusão" or "Alteração". Asked again after creating titles it would be true in
        // both cases.
        const bool existem = existemTitulosPedidoDescontado(tr, pedido.cliente, pedido.numero);
        if (!existem) {
            criarTitulosPedidoDescontado(tr, pedido, gravado);
            r.item = 1;
        } else {
            // A discounted order keeps its titles' dates and values.
            db::Query u(tr, QStringLiteral("UPDATE RECEBER SET OBSERVACAO = :OBSERVACAO, INSTITUICAO_FINANCEIRA = "
                                           ":INSTITUICAO, TAXA_JUROS_MENSAL_INSTITUICAO = :TAXA WHERE ")
                                + ChaveTitulosPedidoDescontado);
            vincularPedidoDescontado(u, pedido.cliente, pedido.numero);
            u.setString("OBSERVACAO", ObservacaoNotaDesconto(gravado.numeroNota));
            u.setInt("INSTITUICAO", gravado.instituicao);
            u.setDouble("TAXA", taxa);
            u.execute();
        }
        db::Query o(tr, QStringLiteral("UPDATE PEDIDO_VENDA SET DUPLICATA_DESCONTADA = '2', "
                                       "EMISSAO_DUPLICATA_DESCONTADA = :EMISSAO, INSTITUICAO_FINANCEIRA = :INSTITUICAO, "
                                       "TAXA_JUROS_MENSAL_INSTITUICAO = :TAXA, SERIE_NOTA_FISCAL = :SERIE, "
                                       "NUMERO_NOTA_FISCAL = :NOTA WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
        o.setDate("EMISSAO", gravado.emissao);
        o.setInt("INSTITUICAO", gravado.instituicao);
        o.setDouble("TAXA", taxa);
        // No invoice is stored as NULL in both columns, the same state the reversal leaves, rather
        // than as 0.
        if (gravado.numeroNota > 0) {
            o.setInt("SERIE", gravado.serieNota);
            o.setInt("NOTA", gravado.numeroNota);
        } else {
            o.setNull("SERIE");
            o.setNull("NOTA");
        }
        o.setInt("EMPRESA", EmpresaAtual);
        o.setInt("NUMERO", pedido.numero);
        o.execute();
        r.logs.append({QStringLiteral("Duplicata Desconta Pedido Nº %1").arg(pedido.numero),
                       existem ? QStringLiteral("Alteração") : QStringLiteral("Inclusão"),
                       QStringLiteral("%1 ( %2 )").arg(pedido.nomeCliente).arg(pedido.cliente)});
    });
    return r;
}

// Returns the refusal as text rather than throwing, so it can be asked before a reversal is
// started. EstornarDuplicataDescontada asks it too, under the lock, and throws when the text isn't
// empty.
QString RecusaEstornoDuplicataDescontada(db::Transaction& tr, int cliente, int numero)
{
    if (ChequesRepassadosDocumento(tr, DocumentoPedidoDescontado, cliente, numero) == 0)
        return {};
    return QStringLiteral("O Pedido do Cliente possuí Cheques que já foram Repassados ao Fornecedor.\rImpossível "
                          "Estornar o Pedido do Cliente. Verifique...");
}

int QuantidadePagamentosPedidoDescontado(db::Transaction& tr, int cliente, int numero)
{
    return PagamentosDocumentoReceber(tr, DocumentoPedidoDescontado, cliente, numero);
}

// Runs its checks under the order's lock, then clears the order before deleting titles and
// cheques. The customer comes from the order just read, since the caller supplies the number alone
// and the title key needs both.
ResultadoReceber EstornarDuplicataDescontada(db::Transaction& tr, int numero, std::optional<int> pagamentosLidos)
{
    tr.ensureActive();
    ResultadoReceber r;
    repeticao::repetirNaTransacao(tr, QStringLiteral("ESTORNO_DUPLICATA_DESCONTADA"),
                                  QStringLiteral("Pedido %1").arg(numero), [&] {
        r = ResultadoReceber();
        const PedidoDescontado pedido = travarPedidoDescontado(tr, numero);
        const QString recusa = RecusaEstornoDuplicataDescontada(tr, pedido.cliente, pedido.numero);
        if (!recusa.isEmpty())
            throw ErroReceber(recusa);
        // Leaving the argument out skips this comparison. A value of 0 doesn't: the optional is
        // filled, so zero payments is checked as a real expectation.
        if (pagamentosLidos)
            ConferirPagamentosDocumentoReceber(tr, DocumentoPedidoDescontado, pedido.cliente, pedido.numero,
                                               *pagamentosLidos);
        // Takes back what the save stamped: the mark returns to '1', and the invoice, date and
        // institution to NULL. The rate goes to 0, not NULL.
        db::Query o(tr, QStringLiteral("UPDATE PEDIDO_VENDA SET DUPLICATA_DESCONTADA = '1', SERIE_NOTA_FISCAL = NULL, "
                                       "NUMERO_NOTA_FISCAL = NULL, EMISSAO_DUPLICATA_DESCONTADA = NULL, "
                                       "INSTITUICAO_FINANCEIRA = NULL, TAXA_JUROS_MENSAL_INSTITUICAO = 0 WHERE "
                                       "EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
        o.setInt("EMPRESA", EmpresaAtual);
        o.setInt("NUMERO", pedido.numero);
        o.execute();
        const ResultadoReceber titulos =
            ExcluirTitulosDocumento(tr, DocumentoPedidoDescontado, pedido.cliente, pedido.numero, 1, 0);
        ExcluirChequesDocumento(tr, DocumentoPedidoDescontado, pedido.cliente, pedido.numero);
        r.titulos = titulos.titulos;
        r.logs.append({QStringLiteral("Doc..: PV Cliente..: %1 Numero..: %2 Serie..: 1")
                           .arg(pedido.cliente)
                           .arg(pedido.numero),
                       QStringLiteral("Exclusão"), QStringLiteral("Estorno do Pedido")});
        r.logs.append({QStringLiteral("Estorno Pedido Nº %1").arg(pedido.numero), QStringLiteral("Exclusão"),
                       QStringLiteral("%1 ( %2 )").arg(pedido.nomeCliente).arg(pedido.cliente)});
        // Here item is the customer code, unlike in the save, where 1 marks newly created titles.
        r.item = pedido.cliente;
    });
    return r;
}
