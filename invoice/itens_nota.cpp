#include "invoice/itens_nota.h"
#include "invoice/quantidade_baixada_nota.h"

#include "invoice/impostos_nota.h"
#include "frames/linha_mapa.h"
#include "frames/ponto_salvamento.h"
#include "invoice/registro_nota.h"
#include "platform/db/query.h"
#include "platform/os/numbers.h"
#include "sales/regras_item_pedido_venda.h"
#include "services/lancamento_estoque.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/repeticao.h"

#include <QDateTime>
#include <QSet>

#include <cmath>

namespace itens_nota {

namespace {

const QString kLoteProducao = QStringLiteral("Lote Producao");
const QString kHistoricoEstoque = QStringLiteral("Emissão da Nota Fiscal");
const QString kSavepointItem = QStringLiteral("ITEM_NOTA");

double num(const QVariantMap& m, const char* coluna) { return m.value(QLatin1String(coluna)).toDouble(); }
QString txt(const QVariantMap& m, const char* coluna) { return m.value(QLatin1String(coluna)).toString(); }

void sqlItemNota(db::Transaction& tr, const QString& sql)
{
    db::Query q(tr, sql);
    q.execute();
}

struct ProdutoItemNota {
    QString descricao, referencia, classificacao, cest, beneficio;
    bool controlaLote = false, controlaEstoque = false;
    double saldo = 0, quantidadeVenda = 0, volume = 0, pallets = 0, cubagem = 0, precoCusto = 0;
    int legislacao = 0;
};

std::optional<ProdutoItemNota> lerProdutoItemNota(db::Transaction& tr, int empresa, int produto)
{
    db::Query q(tr, QStringLiteral("SELECT DESCRICAO, REFERENCIA, CLASSIFICACAO_FISCAL, CEST, BENEFICIO_FISCAL, "
                                   "CONTROLA_LOTE, CONTROLA_ESTOQUE, SALDO, QUANTIDADE_VENDA, VOLUME, NUMERO_PALLETS, "
                                   "CUBAGEM, PRECO_CUSTO, LEGISLACAO FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = :P"));
    q.setInt(QStringLiteral("E"), empresa);
    q.setInt(QStringLiteral("P"), produto);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    ProdutoItemNota p;
    p.descricao = q.field(0).asString();
    p.referencia = q.field(1).asString();
    p.classificacao = q.field(2).asString();
    p.cest = q.field(3).asString();
    p.beneficio = q.field(4).asString();
    p.controlaLote = q.field(5).asString() == QLatin1String("2");
    p.controlaEstoque = q.field(6).asString() == QLatin1String("2");
    p.saldo = q.field(7).asDouble();
    p.quantidadeVenda = q.field(8).asDouble();
    p.volume = q.field(9).asDouble();
    p.pallets = q.field(10).asDouble();
    p.cubagem = q.field(11).asDouble();
    p.precoCusto = q.field(12).asDouble();
    p.legislacao = q.field(13).asInt();
    return p;
}

struct NaturezaItemNota {
    bool controlaEstoque = false, incideSt = false, remessaExportacao = false;
    QString movimentaEstoque, beneficio;
    int legislacao = 0;
};

std::optional<NaturezaItemNota> lerNaturezaItemNota(db::Transaction& tr, int empresa, const QString& codigo)
{
    db::Query q(tr, QStringLiteral("SELECT CONTROLA_ESTOQUE, INCIDE_SUBSTITUICAO_TRIBUTARIA, CFOP_REMESSA_EXPORTACAO, "
                                   "MOVIMENTA_ESTOQUE, BENEFICIO_FISCAL, LEGISLACAO FROM NATUREZA_OPERACAO "
                                   "WHERE EMPRESA = :E AND CADASTRO = :C"));
    q.setInt(QStringLiteral("E"), empresa);
    q.setString(QStringLiteral("C"), codigo);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    NaturezaItemNota n;
    n.controlaEstoque = q.field(0).asString() == QLatin1String("2");
    n.incideSt = q.field(1).asString() == QLatin1String("2");
    n.remessaExportacao = q.field(2).asString() == QLatin1String("2");
    n.movimentaEstoque = q.field(3).asString();
    n.beneficio = q.field(4).asString();
    n.legislacao = q.field(5).asInt();
    return n;
}

// The header row as the item save needs it, locked: every item save and
// delete writes it, so two stations never move one invoice's totals at once.
struct CabecalhoItemNota {
    QString status, finalidade, natureza, planoContas, numeroPedido;
    bool notaEntrada = false, importacao = false, exportacao = false;
    int cliente = 0;
    std::optional<int> legislacao;
    TotaisNota totais{};
};

std::optional<CabecalhoItemNota> travarCabecalhoItemNota(db::Transaction& tr, int empresa, int serie, int numero)
{
    QString sql = QStringLiteral("SELECT STATUS, FINALIDADE_EMISSAO_NFE, NATUREZA_OPERACAO, PLANO_CONTAS, NUMERO_PEDIDO, "
                                 "NOTA_ENTRADA, NOTA_FISCAL_IMPORTACAO, NOTA_FISCAL_EXPORTACAO, CLIENTE, LEGISLACAO");
    for (const char* c : colunasTotais())
        sql += QStringLiteral(", ") + QLatin1String(c);
    sql += QStringLiteral(" FROM NOTA WHERE EMPRESA = :E AND SERIE = :S AND NUMERO = :N");
    auto q = repeticao::abrirComTrava(
        tr, sql,
        [&](db::Query& p) {
            p.setInt(QStringLiteral("E"), empresa);
            p.setInt(QStringLiteral("S"), serie);
            p.setInt(QStringLiteral("N"), numero);
        },
        QStringLiteral("Nota Fiscal %1").arg(numero));
    if (q->isEmpty())
        return std::nullopt;
    CabecalhoItemNota c;
    c.status = q->field(0).asString();
    c.finalidade = q->field(1).asString();
    c.natureza = q->field(2).asString();
    c.planoContas = q->field(3).asString();
    c.numeroPedido = q->field(4).asString();
    c.notaEntrada = q->field(5).asString() == QLatin1String("2");
    c.importacao = q->field(6).asString() == QLatin1String("2");
    c.exportacao = q->field(7).asString() == QLatin1String("2");
    c.cliente = q->field(8).asInt();
    if (!q->field(9).isNull())
        c.legislacao = q->field(9).asInt();
    for (int i = 0; i < QuantidadeTotais; ++i)
        c.totais[i] = q->field(10 + i).asDouble();
    return c;
}

// Header totals are stored rounded as the screen formats them.
int casasTotal(int i, bool chapasPallets)
{
    switch (i) {
    case T_PESO_BRUTO:
    case T_PESO_LIQUIDO:
    case T_CUBAGEM:
        return 5;
    case T_VOLUME:
        return chapasPallets ? 0 : 5;
    case T_QUANTIDADE:
        return 3;
    default:
        return 2;
    }
}

// What the header's nature adds to the invoice's total (ICMS, PIS and COFINS),
// from the totals as they are stored.
double acrescimoNatureza(const AcrescimoNatureza& a, const TotaisNota& t)
{
    double v = 0;
    if (a.somaIcms)
        v += os::roundMoney(t[T_VALOR_ICMS]);
    if (a.somaPisCofins)
        v += os::roundMoney(t[T_VALOR_PIS]) + os::roundMoney(t[T_VALOR_COFINS]);
    return os::roundMoney(v);
}

AcrescimoNatureza lerAcrescimoNatureza(db::Transaction& tr, int empresa, const QString& natureza)
{
    db::Query q(tr, QStringLiteral("SELECT SOMA_ICMS_TOTAL_NOTA, SOMA_PIS_COFINS_TOTAL_NOTA FROM NATUREZA_OPERACAO "
                                   "WHERE EMPRESA = :E AND CADASTRO = :C"));
    q.setInt(QStringLiteral("E"), empresa);
    q.setString(QStringLiteral("C"), natureza);
    q.open();
    if (q.isEmpty())
        return {};
    return {q.field(0).asString() == QLatin1String("2"), q.field(1).asString() == QLatin1String("2")};
}

// The stored total always holds the nature's addition of the stored taxes:
// an item that moves them moves the addition with them, so the header save
// (which adds only what changed since) never loses nor repeats it.
void acompanharAcrescimoNatureza(db::Transaction& tr, int empresa, const QString& natureza, const TotaisNota& antes,
                                 TotaisNota& t)
{
    const AcrescimoNatureza a = lerAcrescimoNatureza(tr, empresa, natureza);
    t[T_TOTAL] += acrescimoNatureza(a, t) - acrescimoNatureza(a, antes);
}

void gravarTotaisCabecalho(db::Transaction& tr, int empresa, int serie, int numero, TotaisNota& t, bool chapasPallets)
{
    QStringList sets;
    for (const char* c : colunasTotais())
        sets << QStringLiteral("%1 = :%1").arg(QLatin1String(c));
    db::Query q(tr, QStringLiteral("UPDATE NOTA SET ") + sets.join(QStringLiteral(", ")) +
                        QStringLiteral(" WHERE EMPRESA = :EMPRESA AND SERIE = :SERIE AND NUMERO = :NUMERO"));
    for (int i = 0; i < QuantidadeTotais; ++i) {
        t[i] = os::roundHalfAway(t[i], casasTotal(i, chapasPallets));
        q.setDouble(QLatin1String(colunasTotais()[i]), t[i]);
    }
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setInt(QStringLiteral("SERIE"), serie);
    q.setInt(QStringLiteral("NUMERO"), numero);
    q.execute();
}

std::optional<LoteProducao> travarLoteItemNota(db::Transaction& tr, int empresa, int lote)
{
    if (lote <= 0)
        return std::nullopt;
    return TravarLoteProducao(tr, empresa, lote);
}

// Invoiced units count as billed on the lot, and as committed unless the
// order item the invoice item bills already holds them committed there.
void moverLoteItemNota(db::Transaction& tr, int empresa, int lote, int unidades, bool reservadoPeloPedido)
{
    MoverLoteProducao(tr, empresa, lote, reservadoPeloPedido ? 0 : unidades, unidades);
}

int loteDoItem(const QVariantMap& item) { return item.value(QStringLiteral("LOTE")).toString().trimmed().toInt(); }

// The lot the sales order item an invoice item bills holds its units
// committed in (its save reserved them); 0 when it bills none, or when its
// order was cancelled or deleted: that left the billed units committed as the
// invoice item's own. Read once the lot is locked.
int loteReservadoPeloPedido(db::Transaction& tr, int empresa, const QVariantMap& item)
{
    const int pedido = item.value(QStringLiteral("NUMERO_PEDIDO_VENDA")).toInt();
    const int seq = item.value(QStringLiteral("SEQ_PEDIDO_VENDA")).toInt();
    if (pedido <= 0 || seq <= 0)
        return 0;
    db::Query q(tr, QStringLiteral("SELECT I.LOTE FROM IT_PEDIDO_VENDA I LEFT JOIN PEDIDO_VENDA P ON P.EMPRESA = I.EMPRESA "
                                   "AND P.NUMERO = I.NUMERO WHERE I.EMPRESA = :E AND I.NUMERO = :N AND I.SEQ = :S "
                                   "AND P.STATUS IS DISTINCT FROM 'Cancelado'"));
    q.setInt(QStringLiteral("E"), empresa);
    q.setInt(QStringLiteral("N"), pedido);
    q.setInt(QStringLiteral("S"), seq);
    q.open();
    return q.isEmpty() || q.field(0).isNull() ? 0 : q.field(0).asInt();
}

// An item that bills an internal-control item leaves the lot to it: that
// item's save already committed and billed its units, and a lot counts them
// once, whether the invoice item is saved, changed or deleted.
bool loteContadoNoControleInterno(const QVariantMap& item)
{
    return item.value(QStringLiteral("NUMERO_CONTROLE_INTERNO")).toInt() > 0;
}

// Whether a save of the item counts it in its production lot now: the
// company's lot kind, unless the item (or what it was) bills an internal
// control's item.
bool lotePeloItemAgora(const QVariantMap& item, const QVariantMap& anterior, const ParametrosItemNota& p)
{
    return p.tipoLote == kLoteProducao && !loteContadoNoControleInterno(item) &&
           !loteContadoNoControleInterno(anterior);
}

// Whether the stored item's save counted it in its lot, as it recorded then;
// an item stored before that was recorded goes by the company's lot kind.
bool loteLancadoPeloItem(const QVariantMap& gravado, const ParametrosItemNota& p)
{
    if (gravado.isEmpty() || loteContadoNoControleInterno(gravado))
        return false;
    const QString lancado = txt(gravado, "LOTE_LANCADO").trimmed();
    return lancado.isEmpty() ? p.tipoLote == kLoteProducao : lancado == QLatin1String("2");
}

bool movimentaEstoque(const ParametrosItemNota& p, const CabecalhoItemNota& c, const NaturezaItemNota* n)
{
    return !p.estoqueNaAutorizacao &&
           (c.status == status_nota::Pendente || c.status == status_nota::NfeGerada) && n && n->controlaEstoque;
}

// What the stored item moved in stock goes back.
void estornarEstoqueItemNota(db::Transaction& tr, const QVariantMap& gravado, bool notaEntrada)
{
    const int produto = gravado.value(QStringLiteral("ESTOQUE_PRODUTO")).toInt();
    const double quantidade = num(gravado, "ESTOQUE_QUANTIDADE");
    if (produto <= 0 || quantidade == 0)
        return;
    const QDateTime agora = AgoraEstacao();
    if (notaEntrada)
        EstornarEntradaEstoque(tr, produto, kHistoricoEstoque, quantidade, agora);
    else
        EstornarSaidaEstoque(tr, produto, kHistoricoEstoque, quantidade, agora);
}

void estornarLoteItemNota(db::Transaction& tr, int empresa, const QVariantMap& gravado, const ParametrosItemNota& p)
{
    if (!loteLancadoPeloItem(gravado, p))
        return;
    const int unidades = UnidadesLote(num(gravado, "QUANTIDADE"));
    const int lote = loteDoItem(gravado);
    if (unidades != 0 && travarLoteItemNota(tr, empresa, lote))
        moverLoteItemNota(tr, empresa, lote, -unidades, lote == loteReservadoPeloPedido(tr, empresa, gravado));
}

std::optional<Recusa> verificarNaturezaItemNota(const QVariantMap& item, const DadosVerificacao& d)
{
    if (!d.naturezaExiste)
        return Recusa{QStringLiteral("Natureza de Operação do Produto não Informado. Verifique..."), Efeito::Cancela};
    const QString tipo = d.tipoSubstituicaoCliente.trimmed();
    if (d.naturezaIncideSt && num(item, "PERCENTUAL_ICMS_SUBSTITUICAO") > 0 &&
        (tipo.isEmpty() || tipo == QLatin1String("Nenhuma")))
        return Recusa{QStringLiteral("Para Calcular a Substituição Tributária é Necessário Informar o Tipo da "
                                     "Substituição Tributária\r\"Normal\" ou \"Regime Especial\" no Cadastro do "
                                     "Cliente. Verifique..."),
                      Efeito::Cancela};
    return std::nullopt;
}

std::optional<Recusa> verificarComplementar(const QVariantMap& item, const DadosVerificacao& d,
                                            const std::function<bool(const QString&)>& confirmar)
{
    const auto k = [](const QString& m) { return Recusa{m, Efeito::CancelaSemControles}; };
    const double aIcms = num(item, "ALIQUOTA_ICMS"), bIcms = num(item, "BASE_ICMS"), vIcms = num(item, "VALOR_ICMS");
    if (aIcms > 0 || bIcms > 0 || vIcms > 0) {
        const std::pair<double, const char*> perguntas[] = {{aIcms, "Alíquota do Icms não Informado."},
                                                           {bIcms, "Base do Icms não Informado."},
                                                           {vIcms, "Valor do Icms não Informado."}};
        for (const auto& [v, texto] : perguntas)
            if (v <= 0 && !(confirmar && confirmar(QString::fromUtf8(texto) +
                                                  QStringLiteral("\r\rDeseja realmente emitir desta forma?"))))
                return k(QString());
    }
    const double aIpi = num(item, "ALIQUOTA_IPI"), bIpi = num(item, "BASE_IPI"), vIpi = num(item, "VALOR_IPI");
    if (aIpi > 0 || bIpi > 0 || vIpi > 0) {
        if (!d.tributoIpiExiste)
            return k(QStringLiteral("CST do Ipi não Informado. Verifique..."));
        if (aIpi <= 0)
            return k(QStringLiteral("Alíquota de IPI não Informado. Verifique..."));
        if (bIpi <= 0)
            return k(QStringLiteral("Base de IPI não Informado. Verifique..."));
        if (vIpi <= 0)
            return k(QStringLiteral("Valor do IPI não Informado. Verifique..."));
    }
    const double bSt = num(item, "BASE_SUBSTITUICAO_TRIBUTARIA"), vSt = num(item, "VALOR_SUBSTITUICAO_TRIBUTARIA");
    if (num(item, "PERCENTUAL_ICMS_SUBSTITUICAO") > 0 || num(item, "MVA_SUBSTITUICAO_TRIBUTARIA") > 0 || bSt > 0 ||
        vSt > 0) {
        if (bSt <= 0)
            return k(QStringLiteral("Base da ST não Informada. Verifique..."));
        if (vSt <= 0)
            return k(QStringLiteral("Valor da ST não Informada. Verifique..."));
    }
    return std::nullopt;
}

std::optional<Recusa> verificarValoresItemNota(const QVariantMap& item, const DadosVerificacao& d,
                                               const std::function<bool(const QString&)>& confirmar)
{
    const bool complementar = d.finalidade == QLatin1String("Complementar") || d.finalidade == QLatin1String("Ajuste");
    if (complementar) {
        if (auto r = verificarComplementar(item, d, confirmar))
            return r;
    } else {
        if (num(item, "QUANTIDADE") <= 0)
            return Recusa{QStringLiteral("Quantidade do Produto não Informado. Verifique..."), Efeito::Cancela};
        if (num(item, "VALOR") <= 0)
            return Recusa{QStringLiteral("Valor do Produto não Informado. Verifique..."), Efeito::Cancela};
    }
    if (d.notaImportacao) {
        if (item.value(QStringLiteral("NUMERO_ADICAO_IMPORTACAO")).toInt() < 1)
            return Recusa{QStringLiteral("Nº da Adição da Importação não Informado ou Inválido. Verifique..."),
                          Efeito::Aborta};
        if (item.value(QStringLiteral("SEQ_ADICAO_IMPORTACAO")).toInt() < 1)
            return Recusa{QStringLiteral("Nº Sequencial da Adição da Importação não Informado ou Inválido. "
                                         "Verifique..."),
                          Efeito::Aborta};
    }
    const double vDev = num(item, "VALOR_IPI_DEVOLUCAO"), pDev = num(item, "PERCENTUAL_IPI_DEVOLUCAO");
    if (vDev > 0 && d.finalidade != QStringLiteral("Devolução"))
        return Recusa{QStringLiteral("Item com valor do IPI de Devolução informado para nota fiscal com a finalidade "
                                     "de emissão diferente de \"Devolução\". Verifique..."),
                      Efeito::Aborta};
    if (vDev > 0 && pDev == 0)
        return Recusa{QStringLiteral("Item com valor do IPI de Devolução informado, mas não informado o percentual "
                                     "de devolução do IPI. Verifique..."),
                      Efeito::Aborta};
    if (vDev <= 0 && pDev > 0)
        return Recusa{QStringLiteral("Item com percentual de devolução do IPI informado, mas não informado o valor "
                                     "do IPI de Devolução. Verifique..."),
                      Efeito::Aborta};
    if (d.verificaEstoque && d.naturezaControlaEstoque && d.produtoControlaEstoque && !d.notaEntrada &&
        os::roundQuantity(d.saldoProduto - (num(item, "QUANTIDADE") - d.quantidadeAnterior)) < 0)
        return Recusa{QStringLiteral("O Produto ") + txt(item, "DESCRICAO") +
                          QStringLiteral(" está com Saldo Negativo. Verifique..."),
                      Efeito::CancelaSemControles, true};
    const bool exportacao = d.naturezaRemessaExportacao || d.notaExportacao ||
                            d.naturezaCabecalho.startsWith(QLatin1Char('3')) ||
                            d.naturezaCabecalho.startsWith(QLatin1Char('7'));
    if (exportacao && !d.emImportacao && num(item, "PESO_LIQUIDO_UNITARIO") == 0 && num(item, "PESO_LIQUIDO") == 0 &&
        num(item, "CUBAGEM") == 0)
        return Recusa{QStringLiteral("Para nota fiscal de exportação, é necessário informar o peso líquido ou a "
                                     "cubagem, para que seja possível definir a unidade tributável. Verifique..."),
                      Efeito::AbortaComControles};
    return std::nullopt;
}

// Legislation text of the item: the classification's, else the nature's,
// else the product's; none when it is the header's own.
void aplicarLegislacaoItemNota(db::Transaction& tr, int empresa, QVariantMap& item, const ProdutoItemNota& produto,
                               const NaturezaItemNota& natureza, const CabecalhoItemNota& cab)
{
    int legislacao = 0;
    bool tem = false;
    if (!produto.classificacao.isEmpty()) {
        db::Query q(tr, QStringLiteral("SELECT LEGISLACAO FROM CLASSIFICACAO_FISCAL WHERE CADASTRO = :C"));
        q.setString(QStringLiteral("C"), produto.classificacao);
        q.open();
        if (!q.isEmpty() && q.field(0).asInt() >= 1) {
            legislacao = q.field(0).asInt();
            tem = true;
        }
    }
    if (!tem && natureza.legislacao >= 1) {
        legislacao = natureza.legislacao;
        tem = true;
    }
    if (!tem && produto.legislacao >= 1) {
        legislacao = produto.legislacao;
        tem = true;
    }
    item.insert(QStringLiteral("LEGISLACAO"), QVariant());
    item.insert(QStringLiteral("DESCRICAO_LEGISLACAO"), QString());
    item.insert(QStringLiteral("OBSERVACAO_LEGISLACAO"), QString());
    if (!tem || (cab.legislacao && *cab.legislacao == legislacao))
        return;
    db::Query q(tr, QStringLiteral("SELECT DESCRICAO, OBSERVACAO FROM LEGISLACAO WHERE EMPRESA = :E AND CADASTRO = :C"));
    q.setInt(QStringLiteral("E"), empresa);
    q.setInt(QStringLiteral("C"), legislacao);
    q.open();
    item.insert(QStringLiteral("LEGISLACAO"), legislacao);
    if (!q.isEmpty()) {
        item.insert(QStringLiteral("DESCRICAO_LEGISLACAO"), q.field(0).asString());
        item.insert(QStringLiteral("OBSERVACAO_LEGISLACAO"), q.field(1).asString());
    }
}

void gravarLinhaItemNota(db::Transaction& tr, const QVariantMap& item, bool novo)
{
    QStringList sets;
    for (const QString& c : colunas())
        sets << c + QStringLiteral(" = :") + c;
    const QString sql =
        novo ? QStringLiteral("INSERT INTO IT_NOTA (%1) VALUES (:%2)")
                   .arg(colunas().join(QStringLiteral(", ")), colunas().join(QStringLiteral(", :")))
             : QStringLiteral("UPDATE IT_NOTA SET %1 WHERE EMPRESA = :EMPRESA AND SERIE = :SERIE AND NUMERO = :NUMERO "
                              "AND SEQ = :SEQ")
                   .arg(sets.mid(4).join(QStringLiteral(", ")));
    db::Query q(tr, sql);
    for (const QString& c : colunas())
        q.setValue(c, item.value(c));
    q.execute();
}

int proximoSeqItemNota(db::Transaction& tr, int empresa, int serie, int numero)
{
    db::Query q(tr, QStringLiteral("SELECT MAX(SEQ) FROM IT_NOTA WHERE EMPRESA = :E AND SERIE = :S AND NUMERO = :N"));
    q.setInt(QStringLiteral("E"), empresa);
    q.setInt(QStringLiteral("S"), serie);
    q.setInt(QStringLiteral("N"), numero);
    q.open();
    return q.field(0).asInt() + 1;
}

QString tipoSubstituicaoCliente(db::Transaction& tr, int empresa, int cliente)
{
    db::Query q(tr, QStringLiteral("SELECT TIPO_SUBSTITUICAO_TRIBUTARIA FROM CLIENTE WHERE EMPRESA = :E AND "
                                   "CADASTRO = :C"));
    q.setInt(QStringLiteral("E"), empresa);
    q.setInt(QStringLiteral("C"), cliente);
    q.open();
    return q.isEmpty() ? QString() : q.field(0).asString();
}

bool tributoIpiExiste(db::Transaction& tr, int empresa, const QString& codigo)
{
    if (codigo.trimmed().isEmpty())
        return false;
    db::Query q(tr, QStringLiteral("SELECT 1 FROM TRIBUTO_IPI WHERE EMPRESA = :E AND CADASTRO = :C"));
    q.setInt(QStringLiteral("E"), empresa);
    q.setString(QStringLiteral("C"), codigo.trimmed());
    q.open();
    return !q.isEmpty();
}

int contarLegislacoesComItem(db::Transaction& tr, int empresa, int serie, int numero, const QVariantMap& item)
{
    // The stored items but this one, and this one as it is being stored.
    db::Query q(tr, QStringLiteral("SELECT DISTINCT LEGISLACAO FROM IT_NOTA WHERE EMPRESA = :E AND SERIE = :S AND "
                                   "NUMERO = :N AND SEQ <> :Q AND LEGISLACAO IS NOT NULL"));
    q.setInt(QStringLiteral("E"), empresa);
    q.setInt(QStringLiteral("S"), serie);
    q.setInt(QStringLiteral("N"), numero);
    q.setInt(QStringLiteral("Q"), item.value(QStringLiteral("SEQ")).toInt());
    q.open();
    QSet<int> leis;
    for (q.first(); !q.eof(); q.next())
        leis.insert(q.field(0).asInt());
    const QVariant propria = item.value(QStringLiteral("LEGISLACAO"));
    if (!propria.isNull() && propria.isValid())
        leis.insert(propria.toInt());
    return leis.size();
}

void prepararItemNotaTravado(db::Transaction& tr, int empresa, int serie, int numero, QVariantMap& item,
                             const QVariantMap& anterior, const ParametrosItemNota& p,
                             const std::function<bool(const QString&)>& confirmar, QStringList& avisos)
{
    const auto cab = travarCabecalhoItemNota(tr, empresa, serie, numero);
    if (!cab)
        throw ErroRecusaItem({QStringLiteral("Nota Fiscal não encontrada. Verifique..."), Efeito::Cancela});
    const int codigoProduto = item.value(QStringLiteral("PRODUTO")).toInt();
    const auto produto = lerProdutoItemNota(tr, empresa, codigoProduto);
    // A product gone (or never chosen): the item is not stored.
    if (!produto)
        throw ErroRecusaItem({QString(), Efeito::Cancela});
    if (txt(item, "NATUREZA_OPERACAO").trimmed().isEmpty())
        item.insert(QStringLiteral("NATUREZA_OPERACAO"), cab->natureza);
    const auto natureza = lerNaturezaItemNota(tr, empresa, txt(item, "NATUREZA_OPERACAO"));

    const QString multiplo =
        ::AvisoMultiploVenda(txt(item, "DESCRICAO"), num(item, "QUANTIDADE"), produto->quantidadeVenda);
    if (!multiplo.isEmpty())
        avisos << multiplo;

    DadosVerificacao d;
    d.naturezaExiste = natureza.has_value();
    if (natureza) {
        d.naturezaIncideSt = natureza->incideSt;
        d.naturezaControlaEstoque = natureza->controlaEstoque;
        d.naturezaRemessaExportacao = natureza->remessaExportacao;
    }
    d.tipoSubstituicaoCliente = tipoSubstituicaoCliente(tr, empresa, cab->cliente);
    d.finalidade = cab->finalidade;
    d.notaImportacao = cab->importacao;
    d.notaExportacao = cab->exportacao;
    d.notaEntrada = cab->notaEntrada;
    d.naturezaCabecalho = cab->natureza;
    d.emImportacao = p.emImportacao;
    d.verificaEstoque = p.verificaEstoque;
    d.produtoControlaEstoque = produto->controlaEstoque;
    d.saldoProduto = produto->saldo;
    d.quantidadeAnterior =
        anterior.value(QStringLiteral("PRODUTO")).toInt() == codigoProduto ? num(anterior, "QUANTIDADE") : 0;
    d.tributoIpiExiste = tributoIpiExiste(tr, empresa, txt(item, "TRIBUTO_IPI"));
    if (auto recusa = VerificarItem(item, d, confirmar))
        throw ErroRecusaItem(*recusa);

    item.insert(QStringLiteral("LOTE_LANCADO"),
                lotePeloItemAgora(item, anterior, p) ? QStringLiteral("2") : QStringLiteral("1"));

    // Stock follows what the stored row moved: the item moves now when the
    // invoice's terms say so, else it keeps what it moved before.
    if (movimentaEstoque(p, *cab, natureza ? &*natureza : nullptr)) {
        item.insert(QStringLiteral("ESTOQUE_PRODUTO"), codigoProduto);
        item.insert(QStringLiteral("ESTOQUE_QUANTIDADE"), num(item, "QUANTIDADE"));
    } else {
        item.insert(QStringLiteral("ESTOQUE_PRODUTO"), anterior.value(QStringLiteral("ESTOQUE_PRODUTO")));
        item.insert(QStringLiteral("ESTOQUE_QUANTIDADE"), anterior.value(QStringLiteral("ESTOQUE_QUANTIDADE")));
    }

    // Defaults.
    if (txt(item, "REFERENCIA").trimmed().isEmpty())
        item.insert(QStringLiteral("REFERENCIA"), produto->referencia);
    item.insert(QStringLiteral("CLASSIFICACAO_FISCAL"), produto->classificacao);
    item.insert(QStringLiteral("CEST"), produto->cest);
    const QString beneficio = natureza && !natureza->beneficio.trimmed().isEmpty() ? natureza->beneficio
                              : !produto->beneficio.trimmed().isEmpty()            ? produto->beneficio
                                                                                   : QString();
    item.insert(QStringLiteral("BENEFICIO_FISCAL"), beneficio);
    if (cab->finalidade != QLatin1String("Complementar"))
        item.insert(QStringLiteral("TOTAL"),
                    os::roundMoney(num(item, "VALOR") * num(item, "QUANTIDADE") - num(item, "VALOR_DESCONTO")));
    item.insert(QStringLiteral("MOVIMENTA_ESTOQUE"), natureza ? natureza->movimentaEstoque : QString());
    item.insert(QStringLiteral("PLANO_CONTAS"), cab->planoContas);
    if (natureza)
        aplicarLegislacaoItemNota(tr, empresa, item, *produto, *natureza, *cab);
    const double quantidade = num(item, "QUANTIDADE");
    if (!p.chapasPallets)
        item.insert(QStringLiteral("VOLUME"), os::roundPrice(produto->volume * quantidade));
    else if (produto->pallets > 0)
        item.insert(QStringLiteral("VOLUME"), os::roundPrice(quantidade / produto->pallets));
    item.insert(QStringLiteral("CUBAGEM"), p.cubagemPelaQuantidade
                                               ? os::roundHalfAway(quantidade, std::min(std::max(p.casasCubagem, 0), 4))
                                               : os::roundPrice(produto->cubagem * quantidade));
    item.insert(QStringLiteral("ULTIMO_CUSTO"), os::roundQuantity(produto->precoCusto));
    item.insert(QStringLiteral("MARGEM_CONTRIBUICAO"), os::roundQuantity(os::roundQuantity(produto->precoCusto) * quantidade));
    if (!cab->numeroPedido.trimmed().isEmpty() && item.value(QStringLiteral("PEDIDO_NUMERO")).toInt() == 0)
        item.insert(QStringLiteral("PEDIDO_NUMERO"), cab->numeroPedido.trimmed().toInt());
    impostos_nota::AcompanharImpostoImportacaoNota(item, num(anterior, "TOTAL"), cab->importacao);
    impostos_nota::CalcularImpostosItemNota(tr, empresa, serie, numero, item, num(anterior, "PESO_BRUTO"));
    PreparaCustoCompraProduto(tr, empresa, serie, numero, item);
    item.insert(QStringLiteral("EMPRESA"), empresa);
    item.insert(QStringLiteral("SERIE"), serie);
    item.insert(QStringLiteral("NUMERO"), numero);
    // Imported items are measured against the documents the invoice refers to.
    if (p.emImportacao) {
        const QString aviso = VerificaQuantidadeBaixada(tr, empresa, serie, numero, item, p.cnpjEmpresa);
        if (!aviso.isEmpty())
            avisos << aviso;
    }
}

} // namespace

void PrepararItemNota(db::Transaction& tr, int empresa, int serie, int numero, QVariantMap& item,
                      const QVariantMap& anterior, const ParametrosItemNota& p,
                      const std::function<bool(const QString&)>& confirmar, QStringList& avisos)
{
    // The preparation reads the invoice under its lock and writes nothing:
    // the lock is let go before a question is asked and once it is done (a
    // refusal included), and the row's step takes it again where the item
    // is stored.
    PontoSalvamento preparo(tr, "PREPARAR_ITEM_NOTA");
    prepararItemNotaTravado(tr, empresa, serie, numero, item, anterior, p,
                            [&](const QString& pergunta) {
                                preparo.desfazer();
                                return confirmar && confirmar(pergunta);
                            },
                            avisos);
}

TotaisNota LancarItemNota(db::Transaction& tr, int empresa, int serie, int numero, const QVariantMap& item,
                          const QVariantMap& anterior, const ParametrosItemNota& p)
{
    const auto cab = travarCabecalhoItemNota(tr, empresa, serie, numero);
    if (!cab)
        throw ErroRecusaItem({QStringLiteral("Nota Fiscal não encontrada. Verifique..."), Efeito::Cancela});
    if (contarLegislacoesComItem(tr, empresa, serie, numero, item) >= 4)
        throw ErroRecusaItem({QStringLiteral("Somente é permitido lançar no máximo 3 Legislações na Nota Fiscal. "
                                             "Verifique..."),
                              Efeito::Cancela});
    const bool novo = anterior.isEmpty();
    const int codigoProduto = item.value(QStringLiteral("PRODUTO")).toInt();
    const auto produto = lerProdutoItemNota(tr, empresa, codigoProduto);
    if (!produto)
        throw ErroRecusaItem({QString(), Efeito::Cancela});

    // Lots: each row locked first, so check and posting agree. What the
    // stored item moved goes by what its save recorded; what it moves now by
    // the lot kind of now.
    const bool loteAgora = lotePeloItemAgora(item, anterior, p);
    const bool loteAntes = !novo && !loteContadoNoControleInterno(item) && loteLancadoPeloItem(anterior, p);
    if (loteAgora || loteAntes) {
        const int lote = loteAgora ? loteDoItem(item) : 0;
        const auto movimentos = MovimentosLote(lote, loteAgora ? num(item, "QUANTIDADE") : 0,
                                               loteAntes ? loteDoItem(anterior) : 0,
                                               loteAntes ? num(anterior, "QUANTIDADE") : 0, !loteAntes);
        if (loteAgora && produto->controlaLote) {
            if (const auto l = travarLoteItemNota(tr, empresa, lote)) {
                if (l->referencia != produto->referencia)
                    throw ErroRecusaItem({QStringLiteral("O Produto ") + produto->descricao +
                                              QStringLiteral(" possuí a referência ") + produto->referencia +
                                              QStringLiteral("\rO Lote ") + QString::number(lote) +
                                              QStringLiteral(" está utilizando a Referência ") + l->referencia +
                                              QStringLiteral(". Verifique..."),
                                          Efeito::Cancela});
            }
        }
        for (const MovimentoLote& m : movimentos) {
            const auto l = travarLoteItemNota(tr, empresa, m.lote);
            if (!l)
                continue;
            if (m.lote == lote && produto->controlaLote && l->quantidade < l->faturado + m.unidades)
                throw ErroRecusaItem(
                    {MensagemLoteFaturado(m.lote, l->quantidade, l->faturado, m.unidades), Efeito::Cancela});
            const bool reservado = m.lote == loteReservadoPeloPedido(tr, empresa, item) ||
                                   (!novo && m.lote == loteReservadoPeloPedido(tr, empresa, anterior));
            moverLoteItemNota(tr, empresa, m.lote, m.unidades, reservado);
        }
    }

    // Stock: the difference between what the row moves now and what it moved. An
    // invoice item names no bar code, so it moves the product whatever the company
    // keeps per code.
    const int estoqueProduto = item.value(QStringLiteral("ESTOQUE_PRODUTO")).toInt();
    const int estoqueAnterior = anterior.value(QStringLiteral("ESTOQUE_PRODUTO")).toInt();
    const double quantidade = num(item, "ESTOQUE_QUANTIDADE"), quantidadeAnterior = num(anterior, "ESTOQUE_QUANTIDADE");
    if (estoqueProduto > 0 && (estoqueProduto != estoqueAnterior || quantidade != quantidadeAnterior)) {
        const QDateTime agora = AgoraEstacao();
        if (cab->notaEntrada)
            LancarEntradaEstoque(tr, estoqueProduto, estoqueAnterior, kHistoricoEstoque, quantidade,
                                 quantidadeAnterior, agora);
        else
            LancarSaidaEstoque(tr, estoqueProduto, estoqueAnterior, kHistoricoEstoque, quantidade,
                               quantidadeAnterior, agora);
    }

    TotaisNota t = TotaisPendentes(cab->totais, item, anterior);
    acompanharAcrescimoNatureza(tr, empresa, cab->natureza, cab->totais, t);
    gravarTotaisCabecalho(tr, empresa, serie, numero, t, p.chapasPallets);
    AtualizaCustoCompraProduto(tr, empresa, serie, numero, item, anterior, p.custo);
    return t;
}

void EstornarItemNota(db::Transaction& tr, int empresa, int serie, int numero, const QVariantMap& gravado,
                      const ParametrosItemNota& p)
{
    const auto cab = travarCabecalhoItemNota(tr, empresa, serie, numero);
    if (!cab)
        return;
    estornarEstoqueItemNota(tr, gravado, cab->notaEntrada);
    estornarLoteItemNota(tr, empresa, gravado, p);
    TotaisNota t = TotaisPendentes(cab->totais, QVariantMap(), gravado);
    acompanharAcrescimoNatureza(tr, empresa, cab->natureza, cab->totais, t);
    gravarTotaisCabecalho(tr, empresa, serie, numero, t, p.chapasPallets);
    EstornaCustoCompraProduto(tr, empresa, serie, numero, gravado, p.custo);
}

namespace {

// One item save inside the savepoint; a refusal throws ErroRecusaItem.
void gravarItemNotaPasso(db::Transaction& tr, int empresa, int serie, int numero, QVariantMap& item,
                         const ParametrosItemNota& p, const std::function<bool(const QString&)>& confirmar,
                         ResultadoItemNota& r)
{
    const int seq = item.value(QStringLiteral("SEQ")).toInt();
    std::optional<QVariantMap> gravado;
    if (seq > 0)
        gravado = LerItemNota(tr, empresa, serie, numero, seq);
    const QVariantMap anterior = gravado.value_or(QVariantMap());
    PrepararItemNota(tr, empresa, serie, numero, item, anterior, p, confirmar, r.avisos);
    // A new item takes the next number unless it brings its own (a copied invoice keeps its items' numbers).
    if (!gravado && seq <= 0)
        item.insert(QStringLiteral("SEQ"), proximoSeqItemNota(tr, empresa, serie, numero));
    r.totais = LancarItemNota(tr, empresa, serie, numero, item, anterior, p);
    gravarLinhaItemNota(tr, item, !gravado);
}

} // namespace

const QStringList& colunas()
{
    static const QStringList lista = {
#include "invoice/itens_nota_colunas.inc"
    };
    return lista;
}

const std::array<const char*, QuantidadeTotais>& colunasTotais()
{
    static const std::array<const char*, QuantidadeTotais> nomes = {
        "BASE_ICMS", "VALOR_ICMS", "VALOR_ICMS_DIFERIMENTO", "DESCONTO_ICMS",
        "BASE_IPI", "VALOR_IPI", "VALOR_IPI_DEVOLUCAO", "DESCONTO_IPI",
        "BASE_SUBSTITUICAO_TRIBUTARIA", "VALOR_SUBSTITUICAO_TRIBUTARIA",
        "BASE_SUBSTITUICAO_OBSERVACAO", "VALOR_SUBSTITUICAO_OBSERVACAO",
        "BASE_PIS", "VALOR_PIS", "BASE_COFINS", "VALOR_COFINS", "DESCONTO_PIS_COFINS",
        "BASE_DEBITO_ICMS", "VALOR_DEBITO_ICMS", "BASE_CALCULO_IMPORTACAO",
        "VALOR_IMPOSTO_NACIONAL", "VALOR_IMPOSTO_IMPORTACAO", "VALOR_IMPOSTO_ESTADUAL", "VALOR_IMPOSTO_MUNICIPAL",
        "TOTAL_PRODUTO", "TOTAL", "PESO_BRUTO", "PESO_LIQUIDO", "VOLUME", "CUBAGEM", "QUANTIDADE"};
    return nomes;
}

void SomarItem(TotaisNota& t, const QVariantMap& item, int sinal)
{
    for (int i = 0; i < QuantidadeTotais; ++i) {
        double v = 0;
        if (i == T_TOTAL_PRODUTO)
            v = num(item, "TOTAL");
        else if (i == T_TOTAL)
            v = num(item, "TOTAL") + num(item, "VALOR_IPI") + num(item, "VALOR_IPI_DEVOLUCAO") +
                num(item, "VALOR_IMPOSTO_IMPORTACAO") + num(item, "VALOR_SUBSTITUICAO_TRIBUTARIA") -
                num(item, "DESCONTO_ICMS_TOTAL") - num(item, "DESCONTO_PIS_COFINS_TOTAL") -
                num(item, "DESCONTO_IPI_TOTAL");
        else
            v = num(item, colunasTotais()[i]);
        t[i] += sinal * v;
    }
}

TotaisNota TotaisPendentes(const TotaisNota& cabecalho, const QVariantMap& atual, const QVariantMap& anterior)
{
    TotaisNota t = cabecalho;
    SomarItem(t, atual, 1);
    SomarItem(t, anterior, -1);
    return t;
}

std::optional<Recusa> VerificarItem(const QVariantMap& item, const DadosVerificacao& d,
                                    const std::function<bool(const QString&)>& confirmar)
{
    if (auto r = verificarNaturezaItemNota(item, d))
        return r;
    return verificarValoresItemNota(item, d, confirmar);
}

QString MensagemLoteFaturado(int lote, int quantidadeLote, int faturado, int unidades)
{
    return QStringLiteral("Não é possível lançar um item de nota fiscal com quantidade superior ao Lote Faturado. "
                          "Verifique... \rLote Nrº ") +
           QString::number(lote) + QStringLiteral("\rQuantidade..: ") + QString::number(quantidadeLote) +
           QStringLiteral("\rFaturado..: ") + QString::number(faturado) + QStringLiteral("\rDiferença..: ") +
           QString::number(quantidadeLote - (faturado + unidades));
}

ParametrosItemNota ParametrosItemNota::daEmpresaAtual()
{
    const Parsis& s = ParsisEmpresaAtual();
    ParametrosItemNota p;
    p.tipoLote = s.TIPO_LOTE();
    p.verificaEstoque = s.VERIFICA_ESTOQUE_PRODUTO_VENDA();
    p.estoqueNaAutorizacao = s.MOVIMENTAR_EST_AUTORIZA_NOTA();
    p.chapasPallets = s.UTILIZA_CHAPAS_PALLETS_OP();
    p.cubagemPelaQuantidade = s.USA_CUBAGEM_ITEM_PV_TOTAL();
    p.casasCubagem = s.CASAS_DECIMAIS_CUBAGEM();
    p.custo = ParametrosCustoCompra::daEmpresaAtual();
    p.cnpjEmpresa = s.CNPJ();
    return p;
}

std::optional<QVariantMap> LerItemNota(db::Transaction& tr, int empresa, int serie, int numero, int seq)
{
    db::Query q(tr, QStringLiteral("SELECT %1 FROM IT_NOTA WHERE EMPRESA = :E AND SERIE = :S AND NUMERO = :N AND "
                                   "SEQ = :Q")
                        .arg(colunas().join(QStringLiteral(", "))));
    q.setInt(QStringLiteral("E"), empresa);
    q.setInt(QStringLiteral("S"), serie);
    q.setInt(QStringLiteral("N"), numero);
    q.setInt(QStringLiteral("Q"), seq);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return LinhaComoMapa(q, colunas());
}

namespace {

// The steps of one item operation under the item savepoint of `trnota`: a
// refusal or a failure rolls them all back and passes on; done, committed
// retaining.
void sobSavepointItem(db::Transaction& trnota, const std::function<void()>& passos)
{
    trnota.ensureActive();
    sqlItemNota(trnota, QStringLiteral("SAVEPOINT ") + kSavepointItem);
    try {
        passos();
    } catch (...) {
        sqlItemNota(trnota, QStringLiteral("ROLLBACK TO SAVEPOINT ") + kSavepointItem);
        sqlItemNota(trnota, QStringLiteral("RELEASE SAVEPOINT ") + kSavepointItem);
        throw;
    }
    sqlItemNota(trnota, QStringLiteral("RELEASE SAVEPOINT ") + kSavepointItem);
    trnota.commitRetaining();
}

} // namespace

ResultadoItemNota GravarItemNota(db::Transaction& trnota, int empresa, int serie, int numero, QVariantMap& item,
                                 const ParametrosItemNota& p, const std::function<bool(const QString&)>& confirmar)
{
    ResultadoItemNota r;
    QVariantMap trabalho = item;
    try {
        sobSavepointItem(trnota, [&] { gravarItemNotaPasso(trnota, empresa, serie, numero, trabalho, p, confirmar, r); });
    } catch (const ErroRecusaItem& recusa) {
        r.recusa = recusa.recusa;
        // C and K give the item its stored values back; A and E keep what was typed.
        if (recusa.recusa.efeito == Efeito::Cancela || recusa.recusa.efeito == Efeito::CancelaSemControles) {
            const int seq = item.value(QStringLiteral("SEQ")).toInt();
            if (const auto g = seq > 0 ? LerItemNota(trnota, empresa, serie, numero, seq) : std::nullopt)
                item = *g;
            else
                item.clear();
        }
        return r;
    }
    item = trabalho;
    r.gravado = true;
    return r;
}

ResultadoItemNota GravarItensNota(db::Transaction& trnota, int empresa, int serie, int numero,
                                  QList<QVariantMap>& itens, const ParametrosItemNota& p,
                                  const std::function<bool(const QString&)>& confirmar, int* recusado,
                                  const std::function<void()>& junto)
{
    ResultadoItemNota r;
    QList<QVariantMap> trabalho = itens;
    try {
        sobSavepointItem(trnota, [&] {
            for (int i = 0; i < trabalho.size(); ++i) {
                if (recusado)
                    *recusado = i;
                gravarItemNotaPasso(trnota, empresa, serie, numero, trabalho[i], p, confirmar, r);
            }
            if (junto)
                junto();
        });
    } catch (const ErroRecusaItem& recusa) {
        r.recusa = recusa.recusa;
        return r;
    }
    if (recusado)
        *recusado = -1;
    itens = trabalho;
    r.gravado = true;
    return r;
}

ResultadoItemNota ExcluirItemNota(db::Transaction& trnota, int empresa, int serie, int numero, int seq,
                                  const ParametrosItemNota& p)
{
    ResultadoItemNota r;
    sobSavepointItem(trnota, [&] {
        const auto gravado = LerItemNota(trnota, empresa, serie, numero, seq);
        if (!gravado)
            return;
        EstornarItemNota(trnota, empresa, serie, numero, *gravado, p);
        db::Query d(trnota, QStringLiteral("DELETE FROM IT_NOTA WHERE EMPRESA = :E AND SERIE = :S AND NUMERO = :N "
                                           "AND SEQ = :Q"));
        d.setInt(QStringLiteral("E"), empresa);
        d.setInt(QStringLiteral("S"), serie);
        d.setInt(QStringLiteral("N"), numero);
        d.setInt(QStringLiteral("Q"), seq);
        d.execute();
        r.gravado = true;
    });
    return r;
}

void EstornarItensNota(db::Transaction& tr, int empresa, int serie, int numero, const ParametrosItemNota& p)
{
    QList<int> seqs;
    bool entrada = false;
    {
        db::Query q(tr, QStringLiteral("SELECT I.SEQ, N.NOTA_ENTRADA FROM IT_NOTA I JOIN NOTA N ON N.EMPRESA = "
                                       "I.EMPRESA AND N.SERIE = I.SERIE AND N.NUMERO = I.NUMERO WHERE I.EMPRESA = :E "
                                       "AND I.SERIE = :S AND I.NUMERO = :N ORDER BY I.SEQ"));
        q.setInt(QStringLiteral("E"), empresa);
        q.setInt(QStringLiteral("S"), serie);
        q.setInt(QStringLiteral("N"), numero);
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            seqs << q.field(0).asInt();
            entrada = q.field(1).asString() == QLatin1String("2");
        }
    }
    for (int seq : seqs)
        if (const auto g = LerItemNota(tr, empresa, serie, numero, seq)) {
            estornarEstoqueItemNota(tr, *g, entrada);
            estornarLoteItemNota(tr, empresa, *g, p);
            EstornaCustoCompraProduto(tr, empresa, serie, numero, *g, p.custo, true);
        }
}

QStringList ConferirTotaisNota(db::Transaction& tr, int empresa, int serie, int numero)
{
    const auto cab = travarCabecalhoItemNota(tr, empresa, serie, numero);
    if (!cab)
        return {QStringLiteral("NOTA")};
    TotaisNota soma{};
    db::Query q(tr, QStringLiteral("SELECT SEQ FROM IT_NOTA WHERE EMPRESA = :E AND SERIE = :S AND NUMERO = :N"));
    q.setInt(QStringLiteral("E"), empresa);
    q.setInt(QStringLiteral("S"), serie);
    q.setInt(QStringLiteral("N"), numero);
    q.open();
    QList<int> seqs;
    for (q.first(); !q.eof(); q.next())
        seqs << q.field(0).asInt();
    for (int seq : seqs)
        if (const auto g = LerItemNota(tr, empresa, serie, numero, seq))
            SomarItem(soma, *g, 1);
    // The invoice's total holds its services too.
    db::Query servicos(tr, QStringLiteral("SELECT COALESCE(SUM(TOTAL), 0) FROM IT_NOTA_SERVICO WHERE EMPRESA = :E AND "
                                          "SERIE = :S AND NUMERO = :N"));
    servicos.setInt(QStringLiteral("E"), empresa);
    servicos.setInt(QStringLiteral("S"), serie);
    servicos.setInt(QStringLiteral("N"), numero);
    servicos.open();
    soma[T_TOTAL] += servicos.field(0).asDouble() + acrescimoNatureza(lerAcrescimoNatureza(tr, empresa, cab->natureza), soma);
    QStringList diferentes;
    for (int i = 0; i < QuantidadeTotais; ++i)
        if (std::fabs(soma[i] - cab->totais[i]) > 0.005)
            diferentes << QLatin1String(colunasTotais()[i]);
    return diferentes;
}

} // namespace itens_nota
