#include "sales/orcamento.h"
#include "services/numeracao.h"

#include "frames/item_referencia.h"

#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/os/numbers.h"
#include "products/custo_formula.h"
#include "products/estrutura_codigo.h"
#include "products/expressao.h"
#include "products/regras_produto.h"
#include "taxes/impostos_item.h"
#include "sales/regras_item_pedido_venda.h"
#include "services/funcoes_texto.h"
#include "taxes/leitura_icms.h"
#include "services/parsis.h"
#include "services/sistema.h"

#include <cmath>

namespace {

bool sim(const QVariant& v)
{
    return v.toString().trimmed() == QLatin1String("2");
}

// The columns of a table, from the engine's catalogue; the table name is a
// program constant.
QStringList colunasTabelaOrcamento(db::Transaction& tr, const QString& tabela)
{
    db::Query q(tr, QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = "
                                   ":TABELA ORDER BY RDB$FIELD_POSITION"));
    q.setString(QStringLiteral("TABELA"), tabela);
    q.open();
    QStringList r;
    for (q.first(); !q.eof(); q.next())
        r << q.field(0).asString();
    return r;
}

} // namespace

QStringList StatusOrcamentoEscolhiveis()
{
    return {StatusOrcamentoAprovado, QStringLiteral("Cancelado"), StatusOrcamentoPendente,
            QStringLiteral("Negócio Perdido")};
}

ContribuicaoItemOrcamento ContribuicaoItemOrcamentoAtual(const ItemOrcamento& i)
{
    ContribuicaoItemOrcamento c;
    c.total = i.total;
    c.baseIcms = i.baseIcms;
    c.valorIcms = i.valorIcms;
    c.descontoIcms = i.descontoIcms;
    c.baseIpi = i.baseIpi;
    c.valorIpi = i.valorIpi;
    c.baseSubstituicaoTributaria = i.baseSubstituicaoTributaria;
    c.valorSubstituicaoTributaria = i.valorSubstituicaoTributaria;
    c.baseSubstituicaoObservacao = i.baseSubstituicaoObservacao;
    c.valorSubstituicaoObservacao = i.valorSubstituicaoObservacao;
    c.pesoBruto = i.pesoBruto;
    c.pesoLiquido = i.pesoLiquido;
    c.volume = i.volume;
    c.cubagem = i.cubagem;
    return c;
}

void CalcularTotalItemOrcamento(ItemOrcamento& item)
{
    double total = os::roundMoney(item.valor * item.quantidade);
    for (double d : {item.percentualDesconto01, item.percentualDesconto02})
        if (d > 0)
            total = os::roundMoney(total - d / 100.0 * total);
    item.total = total;
}

QString CalcularImpostosItemOrcamento(ItemOrcamento& item, const std::optional<NaturezaImpostoOrcamento>& natureza,
                                      const ProdutoImpostoOrcamento& produto, const CompradorImpostoOrcamento& comprador)
{
    CalcularTotalItemOrcamento(item);
    const QString tipoSt = comprador.tipoSubstituicaoTributaria.trimmed();
    if (natureza && natureza->incideSubstituicao && item.percentualIcmsSubstituicao > 0 &&
        (tipoSt.isEmpty() || tipoSt == QLatin1String("Nenhuma")))
        return MensagemTipoSubstituicaoOrcamento;

    ProdutoTributoItem tributos;
    tributos.tributo = produto.tributo;
    tributos.ipi = produto.ipi;
    tributos.reducaoAliquota04 = produto.reducaoAliquota04;
    tributos.reducaoAliquota07 = produto.reducaoAliquota07;
    tributos.reducaoAliquota12 = produto.reducaoAliquota12;
    tributos.reducaoAliquota17 = produto.reducaoAliquota17;
    tributos.reducaoAliquota18 = produto.reducaoAliquota18;
    tributos.reducaoAliquota19 = produto.reducaoAliquota19;
    tributos.importadoSemSimilarNacional = produto.importadoSemSimilarNacional;
    CalcularImpostosOrcamentoItem(item, natureza, tributos, comprador);
    item.pesoBruto = os::roundPrice(produto.pesoBruto * item.quantidade);
    item.pesoLiquido = os::roundPrice(produto.pesoLiquido * item.quantidade);
    item.volume = os::roundPrice(produto.volume * item.quantidade);
    item.cubagem = os::roundPrice(produto.cubagem * item.quantidade);
    item.ultimoCusto = os::roundQuantity(produto.precoCusto);
    item.margemContribuicao = os::roundQuantity(item.ultimoCusto * item.quantidade);
    return {};
}

void MoverTotaisOrcamento(TotaisOrcamento& t, const ContribuicaoItemOrcamento& agora,
                          const ContribuicaoItemOrcamento& antes)
{
    const auto mover = [](double& total, double novo, double velho, int casas) {
        total = os::roundStored(total + novo - velho, casas);
    };
    mover(t.baseIcms, agora.baseIcms, antes.baseIcms, 2);
    mover(t.valorIcms, agora.valorIcms, antes.valorIcms, 2);
    mover(t.descontoIcms, agora.descontoIcms, antes.descontoIcms, 2);
    mover(t.baseIpi, agora.baseIpi, antes.baseIpi, 2);
    mover(t.valorIpi, agora.valorIpi, antes.valorIpi, 2);
    mover(t.baseSubstituicaoTributaria, agora.baseSubstituicaoTributaria, antes.baseSubstituicaoTributaria, 2);
    mover(t.valorSubstituicaoTributaria, agora.valorSubstituicaoTributaria, antes.valorSubstituicaoTributaria, 2);
    mover(t.baseSubstituicaoObservacao, agora.baseSubstituicaoObservacao, antes.baseSubstituicaoObservacao, 2);
    mover(t.valorSubstituicaoObservacao, agora.valorSubstituicaoObservacao, antes.valorSubstituicaoObservacao, 2);
    mover(t.pesoBruto, agora.pesoBruto, antes.pesoBruto, 5);
    mover(t.pesoLiquido, agora.pesoLiquido, antes.pesoLiquido, 5);
    mover(t.volume, agora.volume, antes.volume, 5);
    mover(t.cubagem, agora.cubagem, antes.cubagem, 5);
    const double dTotal = agora.total - antes.total;
    const double dDesconto = agora.descontoIcms - antes.descontoIcms;
    t.totalProduto = os::roundMoney(t.totalProduto + dTotal - dDesconto);
    t.total = os::roundMoney(t.total + dTotal + (agora.valorIpi - antes.valorIpi) +
                       (agora.valorSubstituicaoTributaria - antes.valorSubstituicaoTributaria) - dDesconto);
}

QString AplicarPostCabecalhoOrcamento(PostCabecalhoOrcamento& c, const QDate& hoje)
{
    c.total = os::roundMoney(c.total - (c.valorDesconto - c.lastValorDesconto));
    c.lastValorDesconto = c.valorDesconto;
    if (c.status != c.statusGuardado && c.status == StatusOrcamentoAprovado && !c.dataAprovacao.isValid())
        c.dataAprovacao = hoje;
    if (c.status == StatusOrcamentoAprovado && !c.dataAprovacao.isValid())
        return MensagemDataAprovacaoOrcamento;
    return {};
}

const QStringList& ColunasOrcamento()
{
    static const QStringList colunas = QString::fromLatin1(
        "EMISSAO CLIENTE NOME_CLIENTE FONE_CLIENTE ENDERECO_CLIENTE BAIRRO_CLIENTE CEP_CLIENTE CIDADE_CLIENTE "
        "ESTADO_CLIENTE CNPJ_CPF_CLIENTE IE_RG_CLIENTE CONTATO EMAIL VALIDADE PRAZO_ENTREGA FRETE CONDICAO_PAGAMENTO "
        "OBSERVACAO NATUREZA_OPERACAO ALIQUOTA_ICMS BASE_ICMS VALOR_ICMS DESCONTO_ICMS BASE_IPI VALOR_IPI "
        "BASE_SUBSTITUICAO_TRIBUTARIA VALOR_SUBSTITUICAO_TRIBUTARIA BASE_SUBSTITUICAO_OBSERVACAO "
        "VALOR_SUBSTITUICAO_OBSERVACAO TOTAL_PRODUTO TOTAL VALOR_DESCONTO PESO_BRUTO PESO_LIQUIDO VOLUME CUBAGEM "
        "NUMERO_PEDIDO STATUS DATA_APROVACAO VENDA_A_CONSUMIDOR_FINAL EQUIPAMENTO TIPO_SUBSTITUICAO_TRIBUTARIA "
        "ENQUADRAMENTO_TRIBUTARIO")
                                          .split(QLatin1Char(' '));
    return colunas;
}

CabecalhoOrcamento NovoCabecalhoOrcamento(int empresa, const QDate& hoje)
{
    CabecalhoOrcamento c;
    c.valores.insert(QStringLiteral("EMPRESA"), empresa);
    c.valores.insert(QStringLiteral("EMISSAO"), hoje);
    c.valores.insert(QStringLiteral("STATUS"), StatusOrcamentoPendente);
    c.valores.insert(QStringLiteral("VALIDADE"), QStringLiteral("05 Dias"));
    c.valores.insert(QStringLiteral("VENDA_A_CONSUMIDOR_FINAL"), QStringLiteral("1"));
    return c;
}

QString MensagemEstadoOrcamento(const QString& estado)
{
    const QString uf = estado.trimmed().toUpper();
    QString m = QStringLiteral("Estado do Cliente não Informado ou Inexistente. Verifique...");
    // A state typed but without its ICMS rates is a missing register, not a missing state.
    if (!uf.isEmpty())
        m += QStringLiteral("\rNão há alíquota de ICMS cadastrada para o estado ") + uf +
             QStringLiteral(". Cadastre-a em \"1.3 - Alíquotas do Estado...\".");
    return m;
}

std::optional<RecusaOrcamento> VerificarCabecalhoOrcamento(const CabecalhoOrcamento& c, bool estadoExiste)
{
    const auto obrigatorio = [&](const char* coluna, const char* rotulo) -> std::optional<RecusaOrcamento> {
        if (c.texto(QLatin1String(coluna)).trimmed().isEmpty())
            return RecusaOrcamento{QString::fromUtf8(rotulo) +
                                       QStringLiteral(" não informado. Preencha o campo para poder salvar o registro..."),
                                   QLatin1String(coluna)};
        return std::nullopt;
    };
    if (auto r = obrigatorio("NOME_CLIENTE", "Cliente do Orçamento"))
        return r;
    if (!c.valor(QStringLiteral("EMISSAO")).toDate().isValid())
        return RecusaOrcamento{QStringLiteral("Data da Emissão não Informada ou Inválida. Verifique..."),
                               QStringLiteral("EMISSAO")};
    if (c.texto(QStringLiteral("ESTADO_CLIENTE")).trimmed() != QLatin1String("EX"))
        if (auto r = obrigatorio("CNPJ_CPF_CLIENTE", "CNPJ/CPF do Cliente"))
            return r;
    if (auto r = obrigatorio("CIDADE_CLIENTE", "Cidade do Cliente"))
        return r;
    if (!estadoExiste)
        return RecusaOrcamento{MensagemEstadoOrcamento(c.texto(QStringLiteral("ESTADO_CLIENTE"))),
                               QStringLiteral("ESTADO_CLIENTE")};
    const QString natureza = c.texto(QStringLiteral("NATUREZA_OPERACAO"));
    if (!c.lastNaturezaOperacao.trimmed().isEmpty() && natureza != c.lastNaturezaOperacao)
        return RecusaOrcamento{QStringLiteral("Impossível alterar a Natureza de Operação do Orçamento. Verifique..."),
                               QStringLiteral("NATUREZA_OPERACAO")};
    if (auto r = obrigatorio("TIPO_SUBSTITUICAO_TRIBUTARIA", "Tipo da Substituição Tributária"))
        return r;
    if (auto r = obrigatorio("ENQUADRAMENTO_TRIBUTARIO", "Enquadramento Tributário"))
        return r;
    return std::nullopt;
}

RegraCnpjCpfOrcamento LerCnpjCpfOrcamento(const QString& texto)
{
    const QString digitos = ExtrairDigitos(texto);
    if (digitos.isEmpty())
        return {texto, {}, false};
    if (digitos.size() == 11) {
        const QString f = FormatarCpf(digitos);
        return {f, ValidarDigitoCpf(digitos) ? QString() : QStringLiteral("C.P.F.  inválido.  Verifique..."), false};
    }
    if (digitos.size() == 14) {
        const QString f = FormatarCnpj(digitos);
        return {f, ValidarDigitoCnpj(f) ? QString() : QStringLiteral("C.N.P.J.  inválido.  Verifique..."), false};
    }
    return {texto, QStringLiteral("C.N.P.J.  ou  C.P.F.  inválido.  Verifique..."), true};
}

QString MensagemNaturezaOrcamento(const QString& natureza, const QString& nomeCliente, const QString& estadoCliente,
                                  const QString& estadoEmpresa)
{
    const QChar d = natureza.trimmed().isEmpty() ? QChar() : natureza.trimmed().at(0);
    const QString uf = estadoCliente.trimmed().toUpper();
    QString onde;
    QString aceitos;
    if (uf == estadoEmpresa.trimmed().toUpper()) {
        onde = QStringLiteral(" está cadastrado dentro do estado ");
        aceitos = QStringLiteral("15");
    } else if (uf == QLatin1String("EX")) {
        onde = QStringLiteral(" está cadastrado no exterior ");
        aceitos = QStringLiteral("37");
    } else {
        onde = QStringLiteral(" está cadastrado fora do estado ");
        aceitos = QStringLiteral("26");
    }
    if (!d.isNull() && aceitos.contains(d))
        return {};
    return QStringLiteral("O Cliente ") + nomeCliente + onde + QLatin1Char('\r') +
           QStringLiteral("Impossível utilizar a Natureza de Operação ") + natureza;
}

int ProximoNumeroOrcamento(db::Transaction& tr, int empresa)
{
    return ProximoNumeroDaEmpresa(tr, QStringLiteral("ORCAMENTO"), empresa);
}

namespace {

struct NaturezaOrcamentoLida {
    NaturezaImpostoOrcamento impostos;
    bool creditoDebitoIcms = false;
};

std::optional<NaturezaOrcamentoLida> lerNaturezaOrcamento(db::Transaction& tr, int empresa, const QString& codigo)
{
    db::Query q(tr, QStringLiteral("SELECT INCIDE_IPI, INCIDE_ICMS, INCIDE_SUBSTITUICAO_TRIBUTARIA, INCIDE_ICMS_SUFRAMA, "
                                   "CREDITO_DEBITO_ICMS, TRIBUTO, GERA_PARTILHA_ICMS, DEVOLUCAO, TRIBUTO_SUFRAMA "
                                   "FROM NATUREZA_OPERACAO "
                                   "WHERE EMPRESA = :EMPRESA AND "
                                   "CADASTRO = :CADASTRO"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setString(QStringLiteral("CADASTRO"), codigo);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    NaturezaOrcamentoLida n;
    n.impostos.incideIpi = sim(q.field(0).value());
    n.impostos.incideIcms = sim(q.field(1).value());
    n.impostos.incideSubstituicao = sim(q.field(2).value());
    n.impostos.incideIcmsSuframa = sim(q.field(3).value());
    n.creditoDebitoIcms = sim(q.field(4).value());
    n.impostos.tributo = q.field(5).asString();
    n.impostos.geraPartilhaIcms = sim(q.field(6).value());
    n.impostos.devolucao = sim(q.field(7).value());
    n.impostos.tributoSuframa = q.field(8).asString();
    return n;
}

bool estadoOrcamentoExiste(db::Transaction& tr, int empresa, const QString& estado)
{
    db::Query q(tr, QStringLiteral("SELECT 1 FROM ALIQUOTA_ESTADO WHERE EMPRESA = :EMPRESA AND ESTADO = :ESTADO"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setString(QStringLiteral("ESTADO"), estado.trimmed().toUpper());
    q.open();
    return !q.isEmpty();
}

bool chaveDuplicadaOrcamento(const db::Error& e)
{
    return e.isUniqueViolation() ||
           e.message().toUpper().contains(QLatin1String("VIOLATION OF PRIMARY OR UNIQUE KEY CONSTRAINT"));
}

void vincularCabecalhoOrcamento(db::Query& q, const CabecalhoOrcamento& c)
{
    for (const QString& col : ColunasOrcamento()) {
        if (!q.hasParam(col))
            continue;
        const QVariant v = c.valores.value(col);
        if (col == QLatin1String("EMISSAO") || col == QLatin1String("DATA_APROVACAO"))
            q.setDate(col, v.toDate());
        else
            q.setValue(col, v);
    }
}

TotaisOrcamento lerTotaisOrcamento(const db::Query& q)
{
    TotaisOrcamento t;
    const auto d = [&](const char* c) { return q.field(QLatin1String(c)).asDouble(); };
    t.baseIcms = d("BASE_ICMS");
    t.valorIcms = d("VALOR_ICMS");
    t.descontoIcms = d("DESCONTO_ICMS");
    t.baseIpi = d("BASE_IPI");
    t.valorIpi = d("VALOR_IPI");
    t.baseSubstituicaoTributaria = d("BASE_SUBSTITUICAO_TRIBUTARIA");
    t.valorSubstituicaoTributaria = d("VALOR_SUBSTITUICAO_TRIBUTARIA");
    t.baseSubstituicaoObservacao = d("BASE_SUBSTITUICAO_OBSERVACAO");
    t.valorSubstituicaoObservacao = d("VALOR_SUBSTITUICAO_OBSERVACAO");
    t.totalProduto = d("TOTAL_PRODUTO");
    t.total = d("TOTAL");
    t.pesoBruto = d("PESO_BRUTO");
    t.pesoLiquido = d("PESO_LIQUIDO");
    t.volume = d("VOLUME");
    t.cubagem = d("CUBAGEM");
    return t;
}

void gravarTotaisOrcamento(db::Transaction& tr, int empresa, int numero, const TotaisOrcamento& t)
{
    db::Query q(tr, QStringLiteral(
                        "UPDATE ORCAMENTO SET BASE_ICMS = :BI, VALOR_ICMS = :VI, DESCONTO_ICMS = :DI, BASE_IPI = :BP, "
                        "VALOR_IPI = :VP, BASE_SUBSTITUICAO_TRIBUTARIA = :BS, VALOR_SUBSTITUICAO_TRIBUTARIA = :VS, "
                        "BASE_SUBSTITUICAO_OBSERVACAO = :BO, VALOR_SUBSTITUICAO_OBSERVACAO = :VO, "
                        "TOTAL_PRODUTO = :TP, TOTAL = :TT, PESO_BRUTO = :PB, PESO_LIQUIDO = :PL, VOLUME = :VL, "
                        "CUBAGEM = :CB WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
    const std::pair<const char*, double> valores[] = {
        {"BI", t.baseIcms},         {"VI", t.valorIcms},
        {"DI", t.descontoIcms},     {"BP", t.baseIpi},
        {"VP", t.valorIpi},         {"BS", t.baseSubstituicaoTributaria},
        {"VS", t.valorSubstituicaoTributaria}, {"BO", t.baseSubstituicaoObservacao},
        {"VO", t.valorSubstituicaoObservacao}, {"TP", t.totalProduto},
        {"TT", t.total},            {"PB", t.pesoBruto},
        {"PL", t.pesoLiquido},      {"VL", t.volume},
        {"CB", t.cubagem}};
    for (const auto& [nome, valor] : valores)
        q.setDouble(QLatin1String(nome), valor);
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setInt(QStringLiteral("NUMERO"), numero);
    q.execute();
}

struct ColunaDuploItemOrcamento {
    const char* nome;
    double ItemOrcamento::*membro;
};
const ColunaDuploItemOrcamento kDuplosItemOrcamento[] = {
    {"QUANTIDADE", &ItemOrcamento::quantidade},
    {"VALOR", &ItemOrcamento::valor},
    {"PERCENTUAL_DESCONTO_01", &ItemOrcamento::percentualDesconto01},
    {"PERCENTUAL_DESCONTO_02", &ItemOrcamento::percentualDesconto02},
    {"TOTAL", &ItemOrcamento::total},
    {"ALIQUOTA_ICMS", &ItemOrcamento::aliquotaIcms},
    {"BASE_ICMS", &ItemOrcamento::baseIcms},
    {"VALOR_ICMS", &ItemOrcamento::valorIcms},
    {"DESCONTO_ICMS", &ItemOrcamento::descontoIcms},
    {"BASE_IPI", &ItemOrcamento::baseIpi},
    {"VALOR_IPI", &ItemOrcamento::valorIpi},
    {"PERCENTUAL_ICMS_SUBSTITUICAO", &ItemOrcamento::percentualIcmsSubstituicao},
    {"MVA_SUBSTITUICAO_TRIBUTARIA", &ItemOrcamento::mvaSubstituicaoTributaria},
    {"PERCENTUAL_REDUCAO_SUBSTITUICAO", &ItemOrcamento::percentualReducaoSubstituicao},
    {"BASE_SUBSTITUICAO_TRIBUTARIA", &ItemOrcamento::baseSubstituicaoTributaria},
    {"VALOR_SUBSTITUICAO_TRIBUTARIA", &ItemOrcamento::valorSubstituicaoTributaria},
    {"BASE_SUBSTITUICAO_OBSERVACAO", &ItemOrcamento::baseSubstituicaoObservacao},
    {"VALOR_SUBSTITUICAO_OBSERVACAO", &ItemOrcamento::valorSubstituicaoObservacao},
    {"PESO_BRUTO", &ItemOrcamento::pesoBruto},
    {"PESO_LIQUIDO", &ItemOrcamento::pesoLiquido},
    {"VOLUME", &ItemOrcamento::volume},
    {"CUBAGEM", &ItemOrcamento::cubagem},
    {"ULTIMO_CUSTO", &ItemOrcamento::ultimoCusto},
    {"MARGEM_CONTRIBUICAO", &ItemOrcamento::margemContribuicao},
    {"ALTURA", &ItemOrcamento::altura},
    {"LARGURA", &ItemOrcamento::largura},
    {"COMPRIMENTO", &ItemOrcamento::comprimento},
    {"LUCRO", &ItemOrcamento::lucro},
    {"TOTAL_CORTE", &ItemOrcamento::totalCorte},
    {"TOTAL_PECAS", &ItemOrcamento::totalPecas},
    {"TOTAL_SERVICO", &ItemOrcamento::totalServico},
    {"TOTAL_DESCONTO_MONTAGEM", &ItemOrcamento::totalDescontoMontagem},
    {"TOTAL_ACRESCIMO_MONTAGEM", &ItemOrcamento::totalAcrescimoMontagem},
    {"MARKUP_MONTAGEM", &ItemOrcamento::markupMontagem},
};
struct ColunaTextoItemOrcamento {
    const char* nome;
    QString ItemOrcamento::*membro;
};
const ColunaTextoItemOrcamento kTextosItemOrcamento[] = {
    {"REFERENCIA", &ItemOrcamento::referencia},
    {"DESCRICAO", &ItemOrcamento::descricao},
    {"UNIDADE", &ItemOrcamento::unidade},
    {"MEDIDA", &ItemOrcamento::medida},
    {"CLASSIFICACAO_FISCAL", &ItemOrcamento::classificacaoFiscal},
    {"NATUREZA_OPERACAO", &ItemOrcamento::naturezaOperacao},
    {"TRIBUTO", &ItemOrcamento::tributo},
};

ItemOrcamento itemOrcamentoDaLinha(const db::Query& q)
{
    ItemOrcamento i;
    i.novo = false;
    i.empresa = q.field(QStringLiteral("EMPRESA")).asInt();
    i.numero = q.field(QStringLiteral("NUMERO")).asInt();
    i.seq = q.field(QStringLiteral("SEQ")).asInt();
    i.produto = q.field(QStringLiteral("PRODUTO")).asInt();
    i.produtoMontagem = q.field(QStringLiteral("PRODUTO_MONTAGEM")).asInt();
    for (const auto& d : kDuplosItemOrcamento)
        i.*d.membro = q.field(QLatin1String(d.nome)).asDouble();
    for (const auto& t : kTextosItemOrcamento)
        i.*t.membro = q.field(QLatin1String(t.nome)).asString();
    i.detalhamento = q.field(QStringLiteral("DETALHAMENTO")).asString();
    i.previsaoEntrega = q.field(QStringLiteral("PREVISAO_ENTREGA")).asDate();
    i.last = ContribuicaoItemOrcamentoAtual(i);
    return i;
}

std::optional<ItemOrcamento> lerItemOrcamento(db::Transaction& tr, int empresa, int numero, int seq)
{
    db::Query q(tr, QStringLiteral("SELECT * FROM IT_ORCAMENTO WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO AND "
                                   "SEQ = :SEQ"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setInt(QStringLiteral("NUMERO"), numero);
    q.setInt(QStringLiteral("SEQ"), seq);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return itemOrcamentoDaLinha(q);
}

void gravarLinhaItemOrcamento(db::Transaction& tr, const ItemOrcamento& item, bool novo)
{
    QStringList colunas{QStringLiteral("PRODUTO"), QStringLiteral("PRODUTO_MONTAGEM"), QStringLiteral("DETALHAMENTO"),
                        QStringLiteral("PREVISAO_ENTREGA")};
    for (const auto& d : kDuplosItemOrcamento)
        colunas << QLatin1String(d.nome);
    for (const auto& t : kTextosItemOrcamento)
        colunas << QLatin1String(t.nome);
    QString sql;
    if (novo) {
        sql = QStringLiteral("INSERT INTO IT_ORCAMENTO (EMPRESA, NUMERO, SEQ, %1) VALUES (:EMPRESA, :NUMERO, :SEQ, :%2)")
                  .arg(colunas.join(QStringLiteral(", ")), colunas.join(QStringLiteral(", :")));
    } else {
        QStringList sets;
        for (const QString& c : colunas)
            sets << c + QStringLiteral(" = :") + c;
        sql = QStringLiteral("UPDATE IT_ORCAMENTO SET %1 WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO AND SEQ = :SEQ")
                  .arg(sets.join(QStringLiteral(", ")));
    }
    db::Query q(tr, sql);
    q.setInt(QStringLiteral("EMPRESA"), item.empresa);
    q.setInt(QStringLiteral("NUMERO"), item.numero);
    q.setInt(QStringLiteral("SEQ"), item.seq);
    q.setInt(QStringLiteral("PRODUTO"), item.produto);
    q.setInt(QStringLiteral("PRODUTO_MONTAGEM"), item.produtoMontagem);
    q.setBlobText(QStringLiteral("DETALHAMENTO"), item.detalhamento);
    q.setDate(QStringLiteral("PREVISAO_ENTREGA"), item.previsaoEntrega);
    for (const auto& d : kDuplosItemOrcamento)
        q.setDouble(QLatin1String(d.nome), item.*d.membro);
    for (const auto& t : kTextosItemOrcamento)
        q.setString(QLatin1String(t.nome), item.*t.membro);
    q.execute();
}

void excluirBaseComposicaoOrcamento(db::Transaction& tr, int empresa, int numero, std::optional<int> seq)
{
    db::Query q(tr, QStringLiteral("DELETE FROM IT_ORCAMENTO_BASE_COMPOSICAO WHERE EMPRESA = :EMPRESA AND NUMERO = "
                                   ":NUMERO") +
                        (seq ? QStringLiteral(" AND SEQ = :SEQ") : QString()));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setInt(QStringLiteral("NUMERO"), numero);
    if (seq)
        q.setInt(QStringLiteral("SEQ"), *seq);
    q.execute();
}

// The header row locked for the item's change, with what the item tax step reads of it.
struct CabecalhoItemOrcamento {
    TotaisOrcamento totais;
    QString natureza, estadoCliente;
    bool consumidorFinal = false;
    int cliente = 0;
};

std::optional<CabecalhoItemOrcamento> travarCabecalhoOrcamento(db::Transaction& tr, int empresa, int numero)
{
    db::Query q(tr, QStringLiteral("SELECT * FROM ORCAMENTO WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO "
                                   "FOR UPDATE WITH LOCK"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setInt(QStringLiteral("NUMERO"), numero);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    CabecalhoItemOrcamento c;
    c.totais = lerTotaisOrcamento(q);
    c.natureza = q.field(QStringLiteral("NATUREZA_OPERACAO")).asString();
    c.consumidorFinal = sim(q.field(QStringLiteral("VENDA_A_CONSUMIDOR_FINAL")).value());
    c.cliente = q.field(QStringLiteral("CLIENTE")).asInt();
    c.estadoCliente = q.field(QStringLiteral("ESTADO_CLIENTE")).asString().trimmed().toUpper();
    return c;
}

std::optional<ProdutoImpostoOrcamento> lerProdutoImpostoOrcamento(db::Transaction& tr, int empresa, int produto)
{
    db::Query q(tr, QStringLiteral("SELECT TRIBUTO, IPI, REDUCAO_ALIQUOTA_04, REDUCAO_ALIQUOTA_07, REDUCAO_ALIQUOTA_12, "
                                   "REDUCAO_ALIQUOTA_17, PESO_BRUTO, PESO_LIQUIDO, VOLUME, CUBAGEM, PRECO_CUSTO, "
                                   "REDUCAO_ALIQUOTA_18, REDUCAO_ALIQUOTA_19, IMPORTADO_SEM_SIMILAR_NACIONAL "
                                   "FROM PRODUTO WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setInt(QStringLiteral("CADASTRO"), produto);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    ProdutoImpostoOrcamento p;
    p.tributo = q.field(0).asString();
    p.ipi = q.field(1).asDouble();
    p.reducaoAliquota04 = q.field(2).asDouble();
    p.reducaoAliquota07 = q.field(3).asDouble();
    p.reducaoAliquota12 = q.field(4).asDouble();
    p.reducaoAliquota17 = q.field(5).asDouble();
    p.pesoBruto = q.field(6).asDouble();
    p.pesoLiquido = q.field(7).asDouble();
    p.volume = q.field(8).asDouble();
    p.cubagem = q.field(9).asDouble();
    p.precoCusto = q.field(10).asDouble();
    p.reducaoAliquota18 = q.field(11).asDouble();
    p.reducaoAliquota19 = q.field(12).asDouble();
    p.importadoSemSimilarNacional = sim(q.field(13).value());
    return p;
}

// What the item's taxes read of the quote's registered customer; a prospect
// reads as a customer with both empty.
struct ClienteImpostoOrcamento {
    QString tipoSubstituicaoTributaria, suframa;
};
ClienteImpostoOrcamento clienteImpostoOrcamento(db::Transaction& tr, int empresa, int cliente)
{
    if (cliente <= 0)
        return {};
    db::Query q(tr, QStringLiteral("SELECT TIPO_SUBSTITUICAO_TRIBUTARIA, SUFRAMA FROM CLIENTE WHERE EMPRESA = :EMPRESA "
                                   "AND CADASTRO = :CADASTRO"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setInt(QStringLiteral("CADASTRO"), cliente);
    q.open();
    if (q.isEmpty())
        return {};
    return {q.field(0).asString(), q.field(1).asString()};
}

// A stored item taken out of the header and deleted with its base composition
// (its assembly rows go through the table's trigger).
void removerItemOrcamento(db::Transaction& tr, CabecalhoItemOrcamento& cab, const ItemOrcamento& guardado)
{
    MoverTotaisOrcamento(cab.totais, {}, guardado.last);
    gravarTotaisOrcamento(tr, guardado.empresa, guardado.numero, cab.totais);
    excluirBaseComposicaoOrcamento(tr, guardado.empresa, guardado.numero, guardado.seq);
    db::Query q(tr, QStringLiteral("DELETE FROM IT_ORCAMENTO WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO AND "
                                   "SEQ = :SEQ"));
    q.setInt(QStringLiteral("EMPRESA"), guardado.empresa);
    q.setInt(QStringLiteral("NUMERO"), guardado.numero);
    q.setInt(QStringLiteral("SEQ"), guardado.seq);
    q.execute();
}

} // namespace

double AliquotaIcmsOrcamento(db::Transaction& tr, const CabecalhoOrcamento& c)
{
    return AliquotaIcmsOrcamento(tr, c, QStringLiteral("1"), 0);
}

double AliquotaIcmsOrcamento(db::Transaction& tr, const CabecalhoOrcamento& c, const QString& usaAliquotaDiferenciada,
                             int tipoTratamentoEspecifico)
{
    const int empresa = c.valor(QStringLiteral("EMPRESA")).toInt();
    const QString codigo = c.texto(QStringLiteral("NATUREZA_OPERACAO"));
    const auto n = lerNaturezaOrcamento(tr, empresa, codigo);
    if (!n || (!n->impostos.incideIcms && !n->creditoDebitoIcms))
        return 0;
    const icms::Empresa e = icms::empresaAtual();
    if (e.simplesNacional)
        return 0;
    const bool consumidorFinal = sim(c.valor(QStringLiteral("VENDA_A_CONSUMIDOR_FINAL")));
    const int cliente = c.valor(QStringLiteral("CLIENTE")).toInt();
    if (cliente > 0)
        return BuscarAliquotaIcms(cliente, consumidorFinal ? QStringLiteral("2") : QStringLiteral("1"), codigo,
                                  usaAliquotaDiferenciada, tipoTratamentoEspecifico);
    // A prospect: its typed state and regime; it is never a registered contributor.
    icms::Cliente prospect;
    prospect.estado = c.texto(QStringLiteral("ESTADO_CLIENTE")).trimmed().toUpper();
    prospect.enquadramentoTributario = c.texto(QStringLiteral("ENQUADRAMENTO_TRIBUTARIO"));
    icms::Natureza nat;
    nat.cadastro = codigo;
    nat.incideIcms = n->impostos.incideIcms;
    nat.incideSubstituicaoTributaria = n->impostos.incideSubstituicao;
    return icms::aliquotaIcms(e, prospect, nat, icms::lerAliquotaEstado(prospect.estado), codigo,
                              consumidorFinal, sim(usaAliquotaDiferenciada), tipoTratamentoEspecifico)
        .value_or(0);
}

bool AplicarProdutoItemOrcamento(db::Transaction& tr, const CabecalhoOrcamento& c, ItemOrcamento& item)
{
    const int empresa = c.valor(QStringLiteral("EMPRESA")).toInt();
    db::Query q(tr, QStringLiteral("SELECT DESCRICAO, UNIDADE, REFERENCIA, CLASSIFICACAO_FISCAL, TRIBUTO, "
                                   "IMPORTADO_SEM_SIMILAR_NACIONAL FROM PRODUTO WHERE EMPRESA = :EMPRESA AND "
                                   "CADASTRO = :CADASTRO"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setInt(QStringLiteral("CADASTRO"), item.produto);
    q.open();
    if (q.isEmpty())
        return false;
    item.descricao = q.field(0).asString();
    item.unidade = q.field(1).asString();
    item.referencia = q.field(2).asString();
    item.classificacaoFiscal = q.field(3).asString();
    if (item.naturezaOperacao.trimmed().isEmpty())
        item.naturezaOperacao = c.texto(QStringLiteral("NATUREZA_OPERACAO"));
    if (!(item.aliquotaIcms > 0))
        item.aliquotaIcms = c.valor(QStringLiteral("ALIQUOTA_ICMS")).toDouble();

    // The order's tax rules over the quote's buyer: its typed state, regime and ST kind.
    ProdutoTributoItem produto;
    produto.tributo = q.field(4).asString();
    produto.classificacaoFiscal = item.classificacaoFiscal;
    produto.importadoSemSimilarNacional = sim(q.field(5).value());
    const QString codigoNatureza = c.texto(QStringLiteral("NATUREZA_OPERACAO"));
    db::Query n(tr, QStringLiteral("SELECT TRIBUTO, TRIBUTO_CONSUMIDOR, INCIDE_SUBSTITUICAO_TRIBUTARIA FROM "
                                   "NATUREZA_OPERACAO WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    n.setInt(QStringLiteral("EMPRESA"), empresa);
    n.setString(QStringLiteral("CADASTRO"), codigoNatureza);
    n.open();
    NaturezaTributoItem natureza;
    if (!n.isEmpty()) {
        natureza.tributo = n.field(0).asString();
        natureza.tributoConsumidor = n.field(1).asString();
        natureza.icms.incideSubstituicaoTributaria = sim(n.field(2).value());
    }
    const bool consumidorFinal = sim(c.valor(QStringLiteral("VENDA_A_CONSUMIDOR_FINAL")));
    ClienteTributoItem cliente;
    cliente.estado = c.texto(QStringLiteral("ESTADO_CLIENTE")).trimmed().toUpper();
    cliente.tipoSubstituicaoTributaria = c.texto(QStringLiteral("TIPO_SUBSTITUICAO_TRIBUTARIA"));
    cliente.enquadramentoTributario = c.texto(QStringLiteral("ENQUADRAMENTO_TRIBUTARIO"));
    const Parsis& parsis = ParsisEmpresaAtual();
    EmpresaTributoItem empresaTributo;
    empresaTributo.estado = parsis.ESTADO();
    empresaTributo.reducaoSubstituicaoSimples = parsis.REDUCAO_SUBSTITUICAO_SIMPLES();
    ItemTributo regra;
    regra.aliquotaIcms = item.aliquotaIcms;
    std::optional<EstadoTributoItem> estado;
    db::Query e(tr, QStringLiteral("SELECT ICMS_ORIGEM_ESTADO, ICMS_DESTINO_ESTADO, ALIQ_ICMS_INTER_PROD_IMPORTADO, "
                                   "CST_ICMS_INTER_PROD_IMPORTADO FROM ALIQUOTA_ESTADO WHERE EMPRESA = :EMPRESA AND "
                                   "ESTADO = :ESTADO"));
    e.setInt(QStringLiteral("EMPRESA"), empresa);
    e.setString(QStringLiteral("ESTADO"), cliente.estado);
    e.open();
    if (!e.isEmpty())
        estado = EstadoTributoItem{e.field(0).asDouble(), e.field(1).asDouble(), e.field(2).asDouble(),
                                   e.field(3).asString()};
    std::optional<NcmTributoItem> ncm;
    if (natureza.icms.incideSubstituicaoTributaria && !item.classificacaoFiscal.trimmed().isEmpty()) {
        db::Query t(tr, QStringLiteral("SELECT MVA, ICMS_ST FROM IMPOSTOS_CLASSIFICACAO_FISCAL WHERE EMPRESA = :EMPRESA "
                                       "AND CLASSIFICACAO_FISCAL = :NCM AND ESTADO = :ESTADO"));
        t.setInt(QStringLiteral("EMPRESA"), empresa);
        t.setString(QStringLiteral("NCM"), item.classificacaoFiscal);
        t.setString(QStringLiteral("ESTADO"), cliente.estado);
        t.open();
        if (!t.isEmpty())
            ncm = NcmTributoItem{t.field(0).asDouble(), t.field(1).asDouble(), 0};
    }
    TributarItem(regra, &natureza, produto, empresaTributo, cliente, estado, ncm, consumidorFinal, std::nullopt, false);
    item.tributo = regra.tributo;
    item.aliquotaIcms = os::roundMoney(regra.aliquotaIcms);
    item.percentualIcmsSubstituicao = os::roundMoney(regra.percentualIcmsSubstituicao);
    item.mvaSubstituicaoTributaria = os::roundMoney(regra.mvaSubstituicaoTributaria);
    item.percentualReducaoSubstituicao = os::roundMoney(regra.percentualReducaoSubstituicao);
    return true;
}

bool RecalcularIcmsItemOrcamento(db::Transaction& tr, const CabecalhoOrcamento& c, ItemOrcamento& item)
{
    db::Query q(tr, QStringLiteral("SELECT USA_ALIQUOTA_DIFERENCIADA, TIPO_TRATAMENTO_ESPECIFICO FROM PRODUTO "
                                   "WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    q.setInt(QStringLiteral("EMPRESA"), c.valor(QStringLiteral("EMPRESA")).toInt());
    q.setInt(QStringLiteral("CADASTRO"), item.produto);
    q.open();
    if (q.isEmpty())
        return false;
    const int tipoTratamentoEspecifico = q.field(1).asInt();
    if (tipoTratamentoEspecifico > 0) {
        CabecalhoOrcamento comNaturezaDoItem = c;
        if (!item.naturezaOperacao.trimmed().isEmpty())
            comNaturezaDoItem.valores.insert(QStringLiteral("NATUREZA_OPERACAO"), item.naturezaOperacao);
        item.aliquotaIcms = os::roundMoney(
            AliquotaIcmsOrcamento(tr, comNaturezaDoItem, q.field(0).asString(), tipoTratamentoEspecifico));
    } else {
        item.aliquotaIcms = os::roundMoney(c.valor(QStringLiteral("ALIQUOTA_ICMS")).toDouble());
    }
    const ItemOrcamento digitado = item;
    if (!AplicarProdutoItemOrcamento(tr, c, item))
        return false;
    item.descricao = digitado.descricao;
    item.unidade = digitado.unidade;
    item.referencia = digitado.referencia;
    item.classificacaoFiscal = digitado.classificacaoFiscal;
    return true;
}

namespace {

struct ProdutoEscolhidoOrcamento {
    int cadastro = 0;
    QString descricao, unidade, referencia, classificacaoFiscal, tipoProduto, inativo, produtoPadrao, detalhamento;
    QString usaAliquotaDiferenciada;
    double precoVenda = 0, lucro = 0, percentualLucro = 0;
    int tipoTratamentoEspecifico = 0;
};

std::optional<ProdutoEscolhidoOrcamento> lerProdutoEscolhidoOrcamento(db::Transaction& tr, int empresa, int codigo)
{
    db::Query q(tr, QStringLiteral("SELECT CADASTRO, DESCRICAO, UNIDADE, REFERENCIA, CLASSIFICACAO_FISCAL, "
                                   "TIPO_PRODUTO, INATIVO, PRODUTO_PADRAO, DETALHAMENTO, USA_ALIQUOTA_DIFERENCIADA, "
                                   "PRECO_VENDA, LUCRO, PERCENTUAL_LUCRO, TIPO_TRATAMENTO_ESPECIFICO FROM PRODUTO "
                                   "WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setInt(QStringLiteral("CADASTRO"), codigo);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    ProdutoEscolhidoOrcamento p;
    p.cadastro = q.field(0).asInt();
    p.descricao = q.field(1).asString();
    p.unidade = q.field(2).asString();
    p.referencia = q.field(3).asString();
    p.classificacaoFiscal = q.field(4).asString();
    p.tipoProduto = q.field(5).asString().trimmed();
    p.inativo = q.field(6).asString().trimmed();
    p.produtoPadrao = q.field(7).asString().trimmed();
    p.detalhamento = q.field(8).asString();
    p.usaAliquotaDiferenciada = q.field(9).asString();
    p.precoVenda = q.field(10).asDouble();
    p.lucro = q.field(11).asDouble();
    p.percentualLucro = q.field(12).asDouble();
    p.tipoTratamentoEspecifico = q.field(13).asInt();
    return p;
}

// A text that names no sellable product empties the whole row, its code
// included, so the save cannot keep a product the row no longer shows.
void limparProdutoItemOrcamento(ItemOrcamento& item)
{
    item.produto = 0;
    item.referencia.clear();
    item.descricao.clear();
    item.unidade.clear();
    item.classificacaoFiscal.clear();
    item.detalhamento.clear();
    item.altura = item.largura = item.comprimento = item.lucro = 0;
    item.valor = 0;
    item.percentualIcmsSubstituicao = item.mvaSubstituicaoTributaria = item.percentualReducaoSubstituicao = 0;
}

} // namespace

ResultadoEscolhaProdutoOrcamento EscolherProdutoItemOrcamento(db::Transaction& tr, const CabecalhoOrcamento& c,
                                                              ItemOrcamento& item, const QString& texto,
                                                              EscolhaProdutoOrcamento modo)
{
    const int empresa = c.valor(QStringLiteral("EMPRESA")).toInt();
    ResultadoEscolhaProdutoOrcamento r;
    const auto aceitavel = [](const std::optional<ProdutoEscolhidoOrcamento>& p) {
        return p && !RecusaProdutoItem(true, p->descricao, p->tipoProduto, p->inativo);
    };
    std::optional<ProdutoEscolhidoOrcamento> p;
    bool porReferencia = false;
    if (modo == EscolhaProdutoOrcamento::Referencia) {
        // Several products of the reference: the one the user chooses among them.
        const ItemDaReferencia r = ItemPelaReferencia(tr, empresa, texto);
        if (r.codigo > 0)
            p = lerProdutoEscolhidoOrcamento(tr, empresa, r.codigo);
        porReferencia = aceitavel(p);
        if (!porReferencia)
            p.reset();
    }
    if (!p) {
        bool numero = false;
        const int codigo = (QStringLiteral("0") + texto.trimmed()).toInt(&numero);
        if (!numero) {
            // Neither a sellable reference nor a code: the row is emptied silently.
            limparProdutoItemOrcamento(item);
            item.quantidade = 0;
            AplicarProdutoItemOrcamento(tr, c, item);
            return r;
        }
        p = lerProdutoEscolhidoOrcamento(tr, empresa, codigo);
    }
    if (!aceitavel(p)) {
        if (p)
            r.mensagem = *RecusaProdutoItem(true, p->descricao, p->tipoProduto, p->inativo);
        limparProdutoItemOrcamento(item);
        AplicarProdutoItemOrcamento(tr, c, item);
        return r;
    }
    r.aceito = true;
    item.produto = p->cadastro;
    item.referencia = porReferencia ? texto.trimmed() : p->referencia;
    item.descricao = p->descricao;
    item.unidade = p->unidade;
    item.classificacaoFiscal = p->classificacaoFiscal;
    item.valor = p->precoVenda;
    if (!porReferencia)
        item.detalhamento = p->detalhamento;
    if (modo == EscolhaProdutoOrcamento::Consulta)
        item.naturezaOperacao = c.texto(QStringLiteral("NATUREZA_OPERACAO"));
    else if (item.quantidade == 0)
        item.quantidade = 1;
    // A specific treatment takes the operation's rate under the item's own
    // nature, however the product was chosen.
    if (p->tipoTratamentoEspecifico > 0) {
        CabecalhoOrcamento comNaturezaDoItem = c;
        if (!item.naturezaOperacao.trimmed().isEmpty())
            comNaturezaDoItem.valores.insert(QStringLiteral("NATUREZA_OPERACAO"), item.naturezaOperacao);
        item.aliquotaIcms = os::roundMoney(AliquotaIcmsOrcamento(tr, comNaturezaDoItem, p->usaAliquotaDiferenciada,
                                                                 p->tipoTratamentoEspecifico));
    }

    r.padrao = ParametroAtivo(QStringLiteral("USA_PRODUTO_PADRAO_ORCAMENTO")) && p->produtoPadrao == QLatin1String("2");
    if (r.padrao) {
        db::Query e(tr, QStringLiteral("SELECT FIRST 1 ALTURA, LARGURA, COMPRIMENTO FROM PRODUTO_EMBALAGEM WHERE "
                                       "EMPRESA = :EMPRESA AND PRODUTO = :PRODUTO ORDER BY SEQ"));
        e.setInt(QStringLiteral("EMPRESA"), empresa);
        e.setInt(QStringLiteral("PRODUTO"), p->cadastro);
        e.open();
        item.altura = e.isEmpty() ? 0 : e.field(0).asDouble();
        item.largura = e.isEmpty() ? 0 : e.field(1).asDouble();
        item.comprimento = e.isEmpty() ? 0 : e.field(2).asDouble();
        const double lucro =
            ParametroAtivo(QStringLiteral("USA_PERCENTUAL_LUCRO_PRODUTO")) ? p->percentualLucro : p->lucro;
        item.lucro = lucro > 0 ? lucro : 0;
        item.valor = os::roundPrice(CalcularPrecoProdutoPadrao(tr, empresa, item.numero, item.seq, item.produto, item.altura,
                                                     item.largura, item.comprimento, item.lucro));
    }
    AplicarProdutoItemOrcamento(tr, c, item);
    return r;
}

RegraPrevisaoEntregaOrcamento LerPrevisaoEntregaOrcamento(const QString& texto)
{
    const QString t = texto.trimmed();
    const QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    if (d.isValid())
        return {d, {}};
    RegraPrevisaoEntregaOrcamento r;
    if (std::any_of(t.begin(), t.end(), [](QChar ch) { return ch.isDigit(); }))
        r.mensagem = QStringLiteral("Previsão de Entrega não informado ou inválido. Verifique...") + t;
    return r;
}

std::optional<CabecalhoOrcamento> LerOrcamento(db::Transaction& tr, int empresa, int numero)
{
    db::Query q(tr, QStringLiteral("SELECT * FROM ORCAMENTO WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setInt(QStringLiteral("NUMERO"), numero);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    CabecalhoOrcamento c;
    c.valores.insert(QStringLiteral("EMPRESA"), empresa);
    c.valores.insert(QStringLiteral("NUMERO"), numero);
    for (const QString& col : ColunasOrcamento()) {
        const db::Field f = q.field(col);
        if (f.isNull())
            continue;
        if (col == QLatin1String("EMISSAO") || col == QLatin1String("DATA_APROVACAO"))
            c.valores.insert(col, f.asDate());
        else
            c.valores.insert(col, f.value());
    }
    c.lastNaturezaOperacao = c.texto(QStringLiteral("NATUREZA_OPERACAO"));
    c.lastValorDesconto = c.valor(QStringLiteral("VALOR_DESCONTO")).toDouble();
    c.statusGuardado = c.texto(QStringLiteral("STATUS"));
    return c;
}

QList<ItemOrcamento> LerItensOrcamento(db::Transaction& tr, int empresa, int numero)
{
    db::Query q(tr, QStringLiteral("SELECT * FROM IT_ORCAMENTO WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO "
                                   "ORDER BY SEQ"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setInt(QStringLiteral("NUMERO"), numero);
    q.open();
    QList<ItemOrcamento> r;
    for (q.first(); !q.eof(); q.next())
        r << itemOrcamentoDaLinha(q);
    return r;
}

ResultadoOrcamento GravarOrcamento(const db::Database& banco, CabecalhoOrcamento& c, bool novo, bool numeroDigitado,
                                   const QDate& hoje)
{
    ResultadoOrcamento r;
    const int empresa = c.valor(QStringLiteral("EMPRESA")).toInt();
    CabecalhoOrcamento trabalho = c;
    for (int tentativa = 0; tentativa < 2; ++tentativa) {
        db::Transaction tr(banco, db::readCommittedNoWait());
        tr.start();
        const bool estadoExiste =
            estadoOrcamentoExiste(tr, empresa, trabalho.texto(QStringLiteral("ESTADO_CLIENTE")));
        if (auto recusa = VerificarCabecalhoOrcamento(trabalho, estadoExiste)) {
            r.recusa = recusa;
            return r;
        }
        trabalho.valores.insert(QStringLiteral("ALIQUOTA_ICMS"), os::roundMoney(AliquotaIcmsOrcamento(tr, trabalho)));
        PostCabecalhoOrcamento post;
        post.total = trabalho.valor(QStringLiteral("TOTAL")).toDouble();
        post.valorDesconto = trabalho.valor(QStringLiteral("VALOR_DESCONTO")).toDouble();
        post.lastValorDesconto = trabalho.lastValorDesconto;
        post.status = trabalho.texto(QStringLiteral("STATUS"));
        post.statusGuardado = trabalho.statusGuardado;
        post.dataAprovacao = trabalho.valor(QStringLiteral("DATA_APROVACAO")).toDate();
        if (const QString m = AplicarPostCabecalhoOrcamento(post, hoje); !m.isEmpty()) {
            r.recusa = RecusaOrcamento{m, QStringLiteral("DATA_APROVACAO")};
            return r;
        }
        trabalho.valores.insert(QStringLiteral("TOTAL"), post.total);
        trabalho.valores.insert(QStringLiteral("DATA_APROVACAO"), post.dataAprovacao);
        // A new quote under the next free number, unless its typed number is kept
        // (the retry after a collision always draws a fresh one).
        if (novo && (!numeroDigitado || tentativa > 0))
            trabalho.valores.insert(QStringLiteral("NUMERO"), ProximoNumeroOrcamento(tr, empresa));
        const int numero = trabalho.valor(QStringLiteral("NUMERO")).toInt();
        if (numero <= 0)
            return r;
        try {
            QString sql;
            if (novo) {
                sql = QStringLiteral("INSERT INTO ORCAMENTO (EMPRESA, NUMERO, %1) VALUES (:EMPRESA, :NUMERO, :%2)")
                          .arg(ColunasOrcamento().join(QStringLiteral(", ")),
                               ColunasOrcamento().join(QStringLiteral(", :")));
            } else {
                QStringList sets;
                for (const QString& col : ColunasOrcamento())
                    if (!col.startsWith(QLatin1String("BASE_")) && !col.startsWith(QLatin1String("VALOR_")) &&
                        col != QLatin1String("DESCONTO_ICMS") && col != QLatin1String("TOTAL_PRODUTO") &&
                        !col.startsWith(QLatin1String("PESO_")) && col != QLatin1String("VOLUME") &&
                        col != QLatin1String("CUBAGEM"))
                        sets << col + QStringLiteral(" = :") + col;
                sets << QStringLiteral("VALOR_DESCONTO = :VALOR_DESCONTO");
                // The item totals are the items' to move; TOTAL only follows the discount.
                sets.removeAll(QStringLiteral("TOTAL = :TOTAL"));
                sets << QStringLiteral("TOTAL = COALESCE(TOTAL, 0) - (:VALOR_DESCONTO - :LAST_VALOR_DESCONTO)");
                sql = QStringLiteral("UPDATE ORCAMENTO SET %1 WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO")
                          .arg(sets.join(QStringLiteral(", ")));
            }
            db::Query q(tr, sql);
            q.setInt(QStringLiteral("EMPRESA"), empresa);
            q.setInt(QStringLiteral("NUMERO"), numero);
            vincularCabecalhoOrcamento(q, trabalho);
            if (q.hasParam(QStringLiteral("LAST_VALOR_DESCONTO")))
                q.setDouble(QStringLiteral("LAST_VALOR_DESCONTO"), trabalho.lastValorDesconto);
            q.execute();
            // The quote is followed up by its customer's representative (the
            // quotes report lists and filters by it); none without a registered customer.
            db::Query rep(tr, QStringLiteral("UPDATE ORCAMENTO O SET O.REPRESENTANTE = (SELECT C.VENDEDOR FROM "
                                             "CLIENTE C WHERE C.EMPRESA = O.EMPRESA AND C.CADASTRO = O.CLIENTE) "
                                             "WHERE O.EMPRESA = :EMPRESA AND O.NUMERO = :NUMERO"));
            rep.setInt(QStringLiteral("EMPRESA"), empresa);
            rep.setInt(QStringLiteral("NUMERO"), numero);
            rep.execute();
            // Every item again against the header just written: its taxes
            // follow the customer, nature and consumer flag now stored. They
            // are read here, under the header's lock that every item change
            // takes first, so no other station's change is written back.
            const QList<ItemOrcamento> itens = LerItensOrcamento(tr, empresa, numero);
            if (AposLerItensGravacaoOrcamento)
                AposLerItensGravacaoOrcamento();
            for (const ItemOrcamento& lido : itens) {
                ItemOrcamento i = lido;
                GravarItemOrcamento(tr, i, hoje, &lido);
            }
            tr.commit();
        } catch (const db::Error& e) {
            tr.rollback();
            if (chaveDuplicadaOrcamento(e) && novo && tentativa == 0)
                continue;
            if (chaveDuplicadaOrcamento(e)) {
                r.recusa = RecusaOrcamento{
                    QStringLiteral("Registros Duplicados. O Registro está sendo utilizado por outro usuário. Verifique..."),
                    QStringLiteral("NUMERO")};
                return r;
            }
            throw;
        }
        r.gravado = true;
        r.numero = numero;
        break;
    }
    if (!r.gravado)
        return r;
    db::Transaction tr(banco, db::readCommittedNoWait());
    tr.start();
    c = *LerOrcamento(tr, empresa, r.numero);
    return r;
}

bool ItemOrcamentoComoLido(const ItemOrcamento& g, const ItemOrcamento& l)
{
    if (g.produto != l.produto || g.produtoMontagem != l.produtoMontagem || g.detalhamento != l.detalhamento
        || g.previsaoEntrega != l.previsaoEntrega)
        return false;
    for (const auto& d : kDuplosItemOrcamento)
        if (g.*d.membro != l.*d.membro)
            return false;
    for (const auto& t : kTextosItemOrcamento)
        if (g.*t.membro != l.*t.membro)
            return false;
    return true;
}

ResultadoItemOrcamento GravarItemOrcamento(const db::Database& banco, ItemOrcamento& item, const QDate& hoje,
                                           const ItemOrcamento* lido)
{
    db::Transaction tr(banco, db::readCommittedNoWait());
    tr.start();
    const ResultadoItemOrcamento r = GravarItemOrcamento(tr, item, hoje, lido);
    if (r.gravado || r.removido)
        tr.commit();
    return r;
}

int ContarModelosMontagemAtivos(db::Transaction& tr, int empresa, int produto)
{
    db::Query q(tr, QStringLiteral("SELECT COUNT(0) CONTADOR FROM PRODUTO_MONTAGEM WHERE EMPRESA = :EMPRESA AND "
                                   "PRODUTO = :PRODUTO AND COALESCE(INATIVO, '') <> '2'"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setInt(QStringLiteral("PRODUTO"), produto);
    q.open();
    return q.field(0).asInt();
}

ResultadoItemOrcamento GravarItemOrcamento(db::Transaction& tr, ItemOrcamento& item, const QDate&,
                                           const ItemOrcamento* lido)
{
    ResultadoItemOrcamento r;
    tr.ensureActive();
    auto cab = travarCabecalhoOrcamento(tr, item.empresa, item.numero);
    if (!cab) {
        r.mensagem = QStringLiteral("Orçamento não encontrado. Verifique...");
        return r;
    }
    const auto guardado = item.novo ? std::nullopt : lerItemOrcamento(tr, item.empresa, item.numero, item.seq);
    // The item is written whole: another station's change or deletion since
    // the screen loaded it is never written over.
    if (lido && !item.novo && (!guardado || !ItemOrcamentoComoLido(*guardado, *lido))) {
        r.mensagem = QStringLiteral("O Item %1 do Orçamento %2 foi alterado por outro usuário. Verifique...")
                         .arg(item.seq)
                         .arg(item.numero);
        return r;
    }
    item.novo = !guardado;
    item.last = guardado ? guardado->last : ContribuicaoItemOrcamento{};
    item.quantidade = os::roundQuantity(item.quantidade);
    item.valor = os::roundMoney(item.valor);

    const auto produto = item.produto > 0 ? lerProdutoImpostoOrcamento(tr, item.empresa, item.produto) : std::nullopt;
    if (!produto) {
        // An item without product goes, silently.
        if (guardado)
            removerItemOrcamento(tr, *cab, *guardado);
        else if (item.seq > 0) // a new item given up takes the base composition picked for it
            excluirBaseComposicaoOrcamento(tr, item.empresa, item.numero, item.seq);
        r.removido = true;
        return r;
    }
    const auto natureza = lerNaturezaOrcamento(tr, item.empresa, cab->natureza);
    CompradorImpostoOrcamento comprador;
    const ClienteImpostoOrcamento cliente = clienteImpostoOrcamento(tr, item.empresa, cab->cliente);
    comprador.tipoSubstituicaoTributaria = cliente.tipoSubstituicaoTributaria;
    comprador.suframa = cliente.suframa;
    comprador.consumidorFinal = cab->consumidorFinal;
    comprador.estado = cab->estadoCliente;
    comprador.estadoEmpresa = ParsisEmpresaAtual().ESTADO();
    ItemOrcamento calculado = item;
    if (const QString m = CalcularImpostosItemOrcamento(
            calculado, natureza ? std::optional(natureza->impostos) : std::nullopt, *produto, comprador);
        !m.isEmpty()) {
        r.mensagem = m;
        return r;
    }
    if (calculado.naturezaOperacao.trimmed().isEmpty())
        r.avisos << QStringLiteral("Natureza de Operação não informada. Verifique...");
    QString falta;
    if (!(calculado.quantidade > 0))
        falta = QStringLiteral("Quantidade do Produto não informado. Verifique...");
    else if (!(calculado.valor > 0))
        falta = QStringLiteral("Valor do Produto não informado. Verifique...");
    else if (!(calculado.total > 0))
        falta = QStringLiteral("Total do Produto não informado. Verifique...");
    if (!falta.isEmpty()) {
        r.mensagem = falta;
        if (guardado)
            removerItemOrcamento(tr, *cab, *guardado);
        else if (item.seq > 0) // a new item given up takes the base composition picked for it
            excluirBaseComposicaoOrcamento(tr, item.empresa, item.numero, item.seq);
        r.removido = true;
        return r;
    }
    if (calculado.novo) {
        if (calculado.seq <= 0)
            calculado.seq = ProximoSeqItemOrcamento(tr, calculado.empresa, calculado.numero);
    }
    gravarLinhaItemOrcamento(tr, calculado, calculado.novo);
    if (calculado.baseComposicao) {
        GravarBaseComposicaoOrcamento(tr, calculado.empresa, calculado.numero, calculado.seq, *calculado.baseComposicao);
        calculado.baseComposicao.reset();
    }
    const ContribuicaoItemOrcamento agora = ContribuicaoItemOrcamentoAtual(calculado);
    MoverTotaisOrcamento(cab->totais, agora, calculado.last);
    gravarTotaisOrcamento(tr, calculado.empresa, calculado.numero, cab->totais);
    calculado.novo = false;
    calculado.last = agora;
    item = calculado;
    r.gravado = true;
    return r;
}

ResultadoItemOrcamento ExcluirItemOrcamento(const db::Database& banco, int empresa, int numero, int seq, const QDate&)
{
    ResultadoItemOrcamento r;
    db::Transaction tr(banco, db::readCommittedNoWait());
    tr.start();
    auto cab = travarCabecalhoOrcamento(tr, empresa, numero);
    const auto guardado = lerItemOrcamento(tr, empresa, numero, seq);
    if (!cab || !guardado) {
        r.mensagem = QStringLiteral("Item do Orçamento não encontrado. Verifique...");
        return r;
    }
    removerItemOrcamento(tr, *cab, *guardado);
    tr.commit();
    r.gravado = r.removido = true;
    return r;
}

ExclusaoOrcamento ExcluirOrcamento(const db::Database& banco, int empresa, int numero)
{
    ExclusaoOrcamento r;
    db::Transaction tr(banco, db::readCommittedNoWait());
    tr.start();
    db::Query cab(tr, QStringLiteral("SELECT NOME_CLIENTE, CLIENTE FROM ORCAMENTO WHERE EMPRESA = :EMPRESA AND "
                                     "NUMERO = :NUMERO FOR UPDATE WITH LOCK"));
    cab.setInt(QStringLiteral("EMPRESA"), empresa);
    cab.setInt(QStringLiteral("NUMERO"), numero);
    cab.open();
    if (cab.isEmpty()) {
        r.mensagem = QStringLiteral("Registro a excluir não definido. Pressione F4 para consultar");
        return r;
    }
    r.nomeCliente = cab.field(0).asString();
    r.cliente = cab.field(1).asInt();
    // A quote an order names keeps its number: deleting it would let the
    // number be drawn again for another buyer.
    db::Query pedido(tr, QStringLiteral("SELECT FIRST 1 NUMERO FROM PEDIDO_VENDA WHERE EMPRESA = :EMPRESA AND "
                                        "NUMERO_ORCAMENTO = :NUMERO ORDER BY NUMERO"));
    pedido.setInt(QStringLiteral("EMPRESA"), empresa);
    pedido.setInt(QStringLiteral("NUMERO"), numero);
    pedido.open();
    if (!pedido.isEmpty()) {
        r.mensagem = QStringLiteral("Orçamento vinculado ao Pedido de Venda %1. Impossível Excluir...")
                         .arg(pedido.field(0).asInt());
        return r;
    }
    excluirBaseComposicaoOrcamento(tr, empresa, numero, std::nullopt);
    for (const char* sql : {"DELETE FROM IT_ORCAMENTO WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO",
                            "DELETE FROM ORCAMENTO WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"}) {
        db::Query q(tr, QString::fromLatin1(sql));
        q.setInt(QStringLiteral("EMPRESA"), empresa);
        q.setInt(QStringLiteral("NUMERO"), numero);
        q.execute();
    }
    tr.commit();
    r.excluido = true;
    return r;
}

int DuplicarOrcamento(const db::Database& banco, int empresa, int numero)
{
    db::Transaction tr(banco, db::readCommittedNoWait());
    tr.start();
    // The copies carry the source's costs: the cost triggers leave the materials alone.
    db::Query contexto(tr, QStringLiteral("SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'ORCAMENTO_COPIA', '1') FROM "
                                          "RDB$DATABASE"));
    contexto.open();
    contexto.close();
    const struct {
        const char* tabela;
        const char* colunaNumero;
    } tabelas[] = {{"ORCAMENTO", "NUMERO"},
                   {"IT_ORCAMENTO", "NUMERO"},
                   {"IT_ORCAMENTO_BASE_COMPOSICAO", "NUMERO"},
                   {"IT_ORCAMENTO_MONTAGEM_CORTE", "ORCAMENTO"},
                   {"IT_ORCAMENTO_MONTAGEM_PECAS", "ORCAMENTO"},
                   {"IT_ORCAMENTO_MONTAGEM_SERVICO", "ORCAMENTO"}};
    // A number another station takes meanwhile is drawn again.
    NumeracaoLivre n(QString(), QStringLiteral("NUMERO"));
    n.registro = QStringLiteral("Orçamento");
    n.proximo = [&] { return ProximoNumeroOrcamento(tr, empresa); };
    const int novo = GravarComNumeroLivre(tr, n, 0, [&](int numeroNovo) {
        for (const auto& t : tabelas) {
            const QString tabela = QLatin1String(t.tabela);
            const QString colNumero = QLatin1String(t.colunaNumero);
            const QStringList colunas = colunasTabelaOrcamento(tr, tabela);
            QStringList origem;
            for (const QString& col : colunas) {
                if (col == colNumero)
                    origem << QStringLiteral(":NOVO");
                else if (tabela == QLatin1String("ORCAMENTO") && col == QLatin1String("STATUS"))
                    origem << QStringLiteral("CAST(:STATUS AS VARCHAR(15))");
                // The copy starts unapproved: an approval date kept would date its own approval.
                else if (tabela == QLatin1String("ORCAMENTO") && col == QLatin1String("DATA_APROVACAO"))
                    origem << QStringLiteral("CAST(NULL AS DATE)");
                else
                    origem << col;
            }
            db::Query q(tr, QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE EMPRESA = :EMPRESA AND %4 = "
                                           ":NUMERO")
                                .arg(tabela, colunas.join(QStringLiteral(", ")), origem.join(QStringLiteral(", ")),
                                     colNumero));
            q.setInt(QStringLiteral("EMPRESA"), empresa);
            q.setInt(QStringLiteral("NUMERO"), numero);
            q.setInt(QStringLiteral("NOVO"), numeroNovo);
            if (q.hasParam(QStringLiteral("STATUS")))
                q.setString(QStringLiteral("STATUS"), StatusOrcamentoPendente);
            q.execute();
        }
    });
    tr.commit();
    return novo;
}

double PrecoProdutoPadrao(const QList<LinhaComposicaoPadrao>& linhas, double altura, double largura,
                          double comprimento, double lucro, bool lucroPercentual, bool usaCustoMedio)
{
    // Currency arithmetic: four decimals per factor, the product exact to eight.
    const auto moeda = [](double v) { return std::llround(v * 10000.0); };
    qint64 custoFixo = 0; // 1e-8 units
    double custoFormula = 0;
    for (const LinhaComposicaoPadrao& l : linhas) {
        if (l.formula.trimmed().isEmpty()) {
            const double custo = usaCustoMedio && l.custoMedio > 0 ? l.custoMedio : l.precoCusto;
            custoFixo += moeda(l.quantidade) * moeda(custo);
            continue;
        }
        const double custoMaterial = l.custoMedio > 0 ? l.custoMedio : l.precoCusto;
        const QList<ValorMarcador> marcadores = {
            {QStringLiteral("<ALTURA>"), altura, 3, false, {}},
            {QStringLiteral("<LARGURA>"), largura, 3, false, {}},
            {QStringLiteral("<COMPRIMENTO>"), comprimento, 3, false, {}},
            {QStringLiteral("<QUANTIDADE>"), l.quantidade, 3, false, {}},
            {QStringLiteral("<MPESO_BRUTO>"), l.pesoBruto, 3, false, {}},
            {QStringLiteral("<MPESO_LIQUIDO>"), l.pesoLiquido, 3, false, {}},
            {QStringLiteral("<MPRECO_CUSTO>"), l.precoCusto, 3, false, {}},
            {QStringLiteral("<MCOMPRIMENTO>"), l.comprimento, 3, false, {}},
            {QStringLiteral("<MCUSTO_MEDIO>"), custoMaterial, 3, false, {}},
        };
        const FormulaPreenchida f = SubstituirMarcadores(l.formula, marcadores);
        custoFormula += CalcularExpressao(f.texto, 3).toDouble();
    }
    const double c = static_cast<double>(custoFixo) / 1e8 + custoFormula;
    return lucro > 0 ? PrecoPelaMargem(c, lucro, lucroPercentual) : c;
}

double CalcularPrecoProdutoPadrao(db::Transaction& tr, int empresa, int numero, int seq, int produto,
                                  double altura, double largura, double comprimento, double lucro)
{
    QList<LinhaComposicaoPadrao> linhas;
    db::Query q(tr);
    if (ParametroAtivo(QStringLiteral("USA_PRODUTO_PADRAO_ORCAMENTO"))) {
        q.setSql(QStringLiteral("SELECT QUANTIDADE, CALCULO_FORMULA_CONSUMO AS FORMULA, PESO_BRUTO, PESO_LIQUIDO, "
                                "CUSTO_MEDIO, PRECO_CUSTO, COMPRIMENTO FROM IT_ORCAMENTO_BASE_COMPOSICAO WHERE "
                                "EMPRESA = :EMPRESA AND NUMERO = :NUMERO AND SEQ = :SEQ ORDER BY ITEM"));
        q.setInt(QStringLiteral("NUMERO"), numero);
        q.setInt(QStringLiteral("SEQ"), seq);
    } else {
        q.setSql(QStringLiteral(
            "SELECT PC.QUANTIDADE, FC.FORMULA, M.PESO_BRUTO, M.PESO_LIQUIDO, M.COMPRA_CUSTO_MEDIO AS CUSTO_MEDIO, "
            "M.PRECO_CUSTO, M.COMPRIMENTO FROM PRODUTO P "
            "LEFT JOIN PRODUTO_COMPOSICAO PC ON PC.EMPRESA = P.EMPRESA AND PC.PRODUTO = P.CADASTRO "
            "LEFT JOIN FORMULAS_CONSUMO_MATERIAL FC ON FC.EMPRESA = PC.EMPRESA AND FC.NUMERO = PC.FORMULA_CONSUMO "
            "LEFT JOIN PRODUTO M ON M.EMPRESA = PC.EMPRESA AND M.CADASTRO = PC.MATERIA_PRIMA "
            "WHERE P.EMPRESA = :EMPRESA AND P.CADASTRO = :PRODUTO"));
        q.setInt(QStringLiteral("PRODUTO"), produto);
    }
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        LinhaComposicaoPadrao l;
        l.quantidade = q.field(0).asDouble();
        l.formula = q.field(1).asString();
        l.pesoBruto = q.field(2).asDouble();
        l.pesoLiquido = q.field(3).asDouble();
        l.custoMedio = q.field(4).asDouble();
        l.precoCusto = q.field(5).asDouble();
        l.comprimento = q.field(6).asDouble();
        linhas << l;
    }
    return PrecoProdutoPadrao(linhas, altura, largura, comprimento, lucro,
                              ParametroAtivo(QStringLiteral("USA_PERCENTUAL_LUCRO_PRODUTO")),
                              ParametroAtivo(QStringLiteral("USA_CUSTO_MEDIO_COMP_PRODUTO")));
}

QString CaminhoEstruturaOrcamento(db::Transaction& tr, int empresa, const QString& estrutura)
{
    const QString codigo = estrutura.leftJustified(TamanhoCodigoEstrutura, QLatin1Char(' '));
    const auto preenchido = [&](int inicio) { return !codigo.mid(inicio, 2).trimmed().isEmpty(); };
    QStringList nos{codigo.left(2) + QStringLiteral(".  .  .")};
    if (preenchido(3))
        nos << codigo.left(5) + QStringLiteral(".  .");
    if (preenchido(6)) {
        nos << codigo.left(8) + QStringLiteral(".");
        nos << codigo;
    }
    QStringList descricoes;
    QStringList vistos;
    db::Query q(tr, QStringLiteral("SELECT CADASTRO, DESCRICAO FROM ESTRUTURA_MATERIA_PRIMA WHERE EMPRESA = :EMPRESA "
                                   "AND CADASTRO = :CADASTRO"));
    for (const QString& no : std::as_const(nos)) {
        q.close();
        q.setInt(QStringLiteral("EMPRESA"), empresa);
        q.setString(QStringLiteral("CADASTRO"), no);
        q.open();
        if (q.isEmpty())
            continue;
        // The code of the last level names the third level's row again when its group is blank.
        const QString chave = q.field(0).asString().trimmed();
        if (vistos.contains(chave))
            continue;
        vistos << chave;
        descricoes << q.field(1).asString().trimmed();
    }
    return descricoes.join(QStringLiteral(" / "));
}

QList<LinhaBaseComposicaoOrcamento> LerComposicaoProdutoPadrao(db::Transaction& tr, int empresa, int produto)
{
    db::Query q(tr, QStringLiteral(
                        "SELECT PC.MATERIA_PRIMA, M.DESCRICAO, M.UNIDADE, PC.QUANTIDADE, PC.FORMULA_CONSUMO, "
                        "FC.FORMULA, M.PESO_BRUTO, M.PESO_LIQUIDO, M.PRECO_CUSTO, M.COMPRA_CUSTO_MEDIO, M.ESTRUTURA, "
                        "PC.MATERIAL_PADRAO, M.COMPRIMENTO FROM PRODUTO_COMPOSICAO PC "
                        "LEFT JOIN PRODUTO M ON M.EMPRESA = PC.EMPRESA AND M.CADASTRO = PC.MATERIA_PRIMA "
                        "LEFT JOIN FORMULAS_CONSUMO_MATERIAL FC ON FC.EMPRESA = PC.EMPRESA AND "
                        "FC.NUMERO = PC.FORMULA_CONSUMO WHERE PC.EMPRESA = :EMPRESA AND PC.PRODUTO = :PRODUTO "
                        "ORDER BY M.ESTRUTURA, PC.SEQ"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setInt(QStringLiteral("PRODUTO"), produto);
    q.open();
    QList<LinhaBaseComposicaoOrcamento> linhas;
    for (q.first(); !q.eof(); q.next()) {
        LinhaBaseComposicaoOrcamento l;
        l.materiaPrima = q.field(0).asInt();
        l.descricao = q.field(1).asString();
        l.unidade = q.field(2).asString();
        l.quantidade = q.field(3).asDouble();
        l.formulaConsumo = q.field(4).asInt();
        l.calculoFormulaConsumo = q.field(5).asString();
        l.pesoBruto = q.field(6).asDouble();
        l.pesoLiquido = q.field(7).asDouble();
        l.precoCusto = q.field(8).asDouble();
        l.custoMedio = q.field(9).asDouble();
        l.estrutura = q.field(10).asString();
        l.materialPadrao = q.field(11).asString().trimmed();
        l.comprimento = q.field(12).asDouble();
        linhas << l;
    }
    for (LinhaBaseComposicaoOrcamento& l : linhas)
        l.descricaoEstrutura = l.estrutura.trimmed().isEmpty() ? QString()
                                                               : CaminhoEstruturaOrcamento(tr, empresa, l.estrutura);
    return linhas;
}

void GravarBaseComposicaoOrcamento(const db::Database& banco, int empresa, int numero, int seq,
                                   const QList<LinhaBaseComposicaoOrcamento>& linhas)
{
    db::Transaction tr(banco, db::readCommittedNoWait());
    tr.start();
    GravarBaseComposicaoOrcamento(tr, empresa, numero, seq, linhas);
    tr.commit();
}

double PrecoBaseComposicaoOrcamento(const QList<LinhaBaseComposicaoOrcamento>& linhas, double altura, double largura,
                                    double comprimento, double lucro)
{
    QList<LinhaComposicaoPadrao> padrao;
    for (const LinhaBaseComposicaoOrcamento& l : linhas) {
        if (l.materialPadrao != QLatin1String("2"))
            continue;
        LinhaComposicaoPadrao p;
        p.quantidade = l.quantidade;
        p.formula = l.calculoFormulaConsumo;
        p.pesoBruto = l.pesoBruto;
        p.pesoLiquido = l.pesoLiquido;
        p.custoMedio = l.custoMedio;
        p.precoCusto = l.precoCusto;
        p.comprimento = l.comprimento;
        padrao << p;
    }
    return PrecoProdutoPadrao(padrao, altura, largura, comprimento, lucro,
                              ParametroAtivo(QStringLiteral("USA_PERCENTUAL_LUCRO_PRODUTO")),
                              ParametroAtivo(QStringLiteral("USA_CUSTO_MEDIO_COMP_PRODUTO")));
}

void GravarBaseComposicaoOrcamento(db::Transaction& tr, int empresa, int numero, int seq,
                                   const QList<LinhaBaseComposicaoOrcamento>& linhas)
{
    excluirBaseComposicaoOrcamento(tr, empresa, numero, seq);
    db::Query q(tr, QStringLiteral(
                        "INSERT INTO IT_ORCAMENTO_BASE_COMPOSICAO (EMPRESA, NUMERO, SEQ, ITEM, MATERIA_PRIMA, QUANTIDADE, "
                        "FORMULA_CONSUMO, CALCULO_FORMULA_CONSUMO, PESO_BRUTO, PESO_LIQUIDO, PRECO_CUSTO, CUSTO_MEDIO, "
                        "COMPRIMENTO) VALUES (:EMPRESA, :NUMERO, :SEQ, :ITEM, :MATERIA_PRIMA, :QUANTIDADE, "
                        ":FORMULA_CONSUMO, :CALCULO, :PESO_BRUTO, :PESO_LIQUIDO, :PRECO_CUSTO, :CUSTO_MEDIO, "
                        ":COMPRIMENTO)"));
    int item = 1;
    for (const LinhaBaseComposicaoOrcamento& l : linhas) {
        if (l.materialPadrao != QLatin1String("2"))
            continue;
        q.setInt(QStringLiteral("EMPRESA"), empresa);
        q.setInt(QStringLiteral("NUMERO"), numero);
        q.setInt(QStringLiteral("SEQ"), seq);
        q.setInt(QStringLiteral("ITEM"), item++);
        q.setInt(QStringLiteral("MATERIA_PRIMA"), l.materiaPrima);
        q.setDouble(QStringLiteral("QUANTIDADE"), l.quantidade);
        q.setInt(QStringLiteral("FORMULA_CONSUMO"), l.formulaConsumo);
        q.setString(QStringLiteral("CALCULO"), l.calculoFormulaConsumo);
        q.setDouble(QStringLiteral("PESO_BRUTO"), l.pesoBruto);
        q.setDouble(QStringLiteral("PESO_LIQUIDO"), l.pesoLiquido);
        q.setDouble(QStringLiteral("PRECO_CUSTO"), l.precoCusto);
        q.setDouble(QStringLiteral("CUSTO_MEDIO"), l.custoMedio);
        q.setDouble(QStringLiteral("COMPRIMENTO"), l.comprimento);
        q.execute();
    }
}

int ProximoSeqItemOrcamento(db::Transaction& tr, int empresa, int numero)
{
    db::Query s(tr, QStringLiteral("SELECT MAX(SEQ) FROM IT_ORCAMENTO WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
    s.setInt(QStringLiteral("EMPRESA"), empresa);
    s.setInt(QStringLiteral("NUMERO"), numero);
    s.open();
    return s.field(0).asInt() + 1;
}
