#include "invoice_flow/importacao_pedido_venda.h"

#include "platform/db/query.h"
#include "platform/os/numbers.h"
#include "services/importacao_documentos.h"
#include "services/parsis.h"

#include <algorithm>
#include <cmath>

namespace {
} // namespace

ParametrosListaPedido ParametrosListaPedido::daEmpresaAtual()
{
    const Parsis& s = ParsisEmpresaAtual();
    ParametrosListaPedido p;
    p.cubagemPelaQuantidade = s.USA_CUBAGEM_ITEM_PV_TOTAL();
    p.casasCubagem = s.CASAS_DECIMAIS_CUBAGEM();
    return p;
}

int ParametrosListaPedido::casasQuantidade() const
{
    return cubagemPelaQuantidade ? std::clamp(casasCubagem, 0, 4) : 3;
}

QuantidadesLinhaPedido QuantidadesItemPedido(double quantidade, double cubagem, double faturada,
                                             const ParametrosListaPedido& p)
{
    const int casas = p.casasQuantidade();
    QuantidadesLinhaPedido q;
    q.quantidade = os::roundHalfAway(p.cubagemPelaQuantidade ? cubagem : quantidade, casas);
    q.faturada = os::roundHalfAway(faturada, casas);
    q.aFaturar = os::roundHalfAway(q.quantidade - q.faturada, casas);
    return q;
}

bool ItemPedidoAFaturar(double quantidade, double cubagem, double faturada, const ParametrosListaPedido& p)
{
    // The test compares the measure the row shows, so billed cubage is never
    // set against an ordered quantity.
    return QuantidadesItemPedido(quantidade, cubagem, faturada, p).aFaturar > 0;
}

double TotalLinhaPedido(double valor, double aFaturar, double desconto1, double desconto2)
{
    double total = os::roundMoney(os::roundPrice(valor) * aFaturar);
    for (double d : {desconto1, desconto2})
        if (d > 0)
            total = os::roundMoney(total - total * d / 100.0);
    return total;
}

std::optional<double> QuantidadeAFaturarExcedida(double quantidade, double faturada, double aFaturar)
{
    const auto fixo = [](double v) { return std::llround(v * 10000.0); };
    if (fixo(quantidade) - fixo(faturada) < fixo(aFaturar))
        return os::roundQuantity(quantidade - faturada);
    return std::nullopt;
}

QList<int> PedidosDistintos(QList<int> numeros)
{
    std::sort(numeros.begin(), numeros.end());
    numeros.erase(std::unique(numeros.begin(), numeros.end()), numeros.end());
    return numeros;
}

QString ObservacaoTituloPedidos(const QList<int>& pedidos)
{
    QStringList n;
    for (int p : pedidos)
        n << QString::number(p);
    return QStringLiteral("REFERENTE PEDIDO DE VENDA Nº ") + n.join(QStringLiteral(", "));
}

bool NaturezaIncideIpi(const QString& incideIpi, const QString& tributoIpi)
{
    if (incideIpi == QLatin1String("2") && tributoIpi == QLatin1String("00"))
        return true;
    return tributoIpi == QLatin1String("49") || tributoIpi == QLatin1String("50") || tributoIpi == QLatin1String("99");
}

ListaImportacaoPedido::ListaImportacaoPedido(const db::Database& banco, int empresa, ParametrosListaPedido p)
    : banco_(banco), tr_(banco, db::readCommittedNoWait()), empresa_(empresa), p_(p)
{
    criarLista();
}

void ListaImportacaoPedido::criarLista()
{
    lista = std::make_shared<db::MemoryTable>();
    using T = db::FieldType;
    auto& l = *lista;
    l.addField(QStringLiteral("NUMERO"), T::Integer);
    l.addField(QStringLiteral("SEQ"), T::Integer);
    l.addField(QStringLiteral("SEQ_ORDEM_COMPRA"), T::Integer);
    l.addField(QStringLiteral("PRODUTO"), T::Integer);
    l.addField(QStringLiteral("REFERENCIA_PRODUTO"), T::VarChar, 20);
    l.addField(QStringLiteral("DESCRICAO_PRODUTO"), T::VarChar, 120);
    l.addField(QStringLiteral("UNIDADE_PRODUTO"), T::VarChar, 3);
    l.addField(QStringLiteral("LOTE"), T::VarChar, 20);
    for (const char* c : {"QUANTIDADE", "VALOR", "TOTAL", "PERCENTUAL_COMISSAO"})
        l.addField(QString::fromLatin1(c), T::Double);
    l.addField(QStringLiteral("REGISTRO_SELECIONADO"), T::VarChar, 1);
    for (const char* c : {"QUANTIDADE_FATURADA", "QUANTIDADE_A_FATURAR", "PERCENTUAL_ICMS_SUBSTITUICAO",
                          "MVA_SUBSTITUICAO_TRIBUTARIA", "ALIQUOTA_IPI", "ALIQUOTA_ICMS",
                          "PERCENTUAL_REDUCAO_SUBSTITUICAO", "VALOR_FRETE_RATEADO", "VALOR_SEGURO_RATEADO",
                          "VALOR_DESPESA_RATEADO"})
        l.addField(QString::fromLatin1(c), T::Double);
    l.addField(QStringLiteral("OBSERVACAO"), T::VarChar, 100);
    l.addField(QStringLiteral("NATUREZA_OPERACAO"), T::VarChar, 10);
    l.addField(QStringLiteral("NUMERO_PEDIDO"), T::VarChar, 15);
    l.addField(QStringLiteral("VALOR_FRETE"), T::Double);
    l.addField(QStringLiteral("COMPLEMENTO_PRODUTO"), T::VarChar, 150);
    for (const char* c : {"PERCENT_CARGA_TRIB_MEDIA_ST", "PESO_BRUTO", "PESO_LIQUIDO", "VOLUME", "CUBAGEM"})
        l.addField(QString::fromLatin1(c), T::Double);
    l.addField(QStringLiteral("EMBALADO"), T::VarChar, 20);
    l.addField(QStringLiteral("MARCA"), T::VarChar, 50);
    for (const char* c : {"NUMERO_PALLETS", "DESCONTO_ICMS", "DESCONTO_PIS_COFINS", "DESCONTO_IPI",
                          "VALOR_DESCONTO_RATEADO"})
        l.addField(QString::fromLatin1(c), T::Double);
    l.addIndex(QStringLiteral("IDXNUMERO"), QStringLiteral("NUMERO;SEQ"));
    l.open();
}

void ListaImportacaoPedido::Limpar()
{
    lista->setFilter({});
    lista->setIndexName(QString());
    lista->emptyTable();
}

QString ListaImportacaoPedido::FiltrarPorNumero(int numero)
{
    tr_.ensureActive();
    db::Query p(tr_, QStringLiteral("SELECT NUMERO, STATUS FROM PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N"));
    p.setInt(QStringLiteral("E"), empresa_);
    p.setInt(QStringLiteral("N"), numero);
    p.open();
    if (p.isEmpty() || p.field(QStringLiteral("NUMERO")).asInt() < 1)
        return QStringLiteral("Nº do Pedido de Venda do Cliente não Informado ou Inexistente. Verifique...");
    if (p.field(QStringLiteral("STATUS")).asString() == QLatin1String("Cancelado"))
        return QStringLiteral("O Pedido de Venda Encontra-se com o Status \"Cancelado\". Verifique...");
    lerItens(QStringLiteral("P.NUMERO = :N"), {{QStringLiteral("N"), numero}}, true);
    return {};
}

QString ListaImportacaoPedido::FiltrarPorPeriodo(const QDate& inicial, const QDate& final_, int cliente)
{
    const QString recusa = importacao::VerificarFiltroPeriodo(tr_, empresa_, inicial, final_, cliente);
    if (!recusa.isEmpty())
        return recusa;
    lerItens(QStringLiteral("P.CLIENTE = :C AND P.EMISSAO >= :DI AND P.EMISSAO < :DF AND "
                            "P.STATUS IS DISTINCT FROM 'Cancelado'"),
             importacao::ParametrosFiltroPeriodo(inicial, final_, cliente), false);
    return {};
}

void ListaImportacaoPedido::lerItens(const QString& filtro, const QList<QPair<QString, QVariant>>& parametros,
                                     bool porNumero)
{
    Limpar();
    db::Query q(tr_, QStringLiteral(
        "SELECT I.NUMERO, I.SEQ, I.PRODUTO, I.DESCRICAO_PRODUTO, I.UNIDADE_PRODUTO, I.LOTE, I.QUANTIDADE, I.VALOR,"
        " I.COMISSAO, I.QUANTIDADE_FATURADA, I.PERCENTUAL_ICMS_SUBSTITUICAO, I.MVA_SUBSTITUICAO_TRIBUTARIA,"
        " I.REFERENCIA, PR.IPI AS ALIQUOTA_IPI, I.ALIQUOTA_ICMS, I.PERCENTUAL_REDUCAO_SUBSTITUICAO,"
        " I.VALOR_FRETE_RATEADO, I.VALOR_SEGURO_RATEADO, I.VALOR_DESPESA_RATEADO, I.VALOR_DESCONTO_RATEADO, I.OBSERVACAO,"
        " I.PERCENTUAL_DESCONTO_01, I.PERCENTUAL_DESCONTO_02, I.NATUREZA_OPERACAO, P.NUMERO_PEDIDO, I.VALOR_FRETE,"
        " I.COMPLEMENTO_PRODUTO, I.PERCENT_CARGA_TRIB_MEDIA_ST, I.PESO_BRUTO, I.PESO_LIQUIDO, I.VOLUME, I.CUBAGEM,"
        " I.EMBALADO, PR.NUMERO_PALLETS, I.SEQ_ORDEM_COMPRA, I.DESCONTO_ICMS, I.DESCONTO_PIS_COFINS, I.DESCONTO_IPI,"
        " P.MARCA, NA.INCIDE_IPI, NA.TRIBUTO_IPI AS TRIBUTO_IPI_NATUREZA"
        " FROM PEDIDO_VENDA P"
        " JOIN IT_PEDIDO_VENDA I ON (I.EMPRESA = P.EMPRESA AND I.NUMERO = P.NUMERO)"
        " LEFT OUTER JOIN PRODUTO PR ON (PR.EMPRESA = P.EMPRESA AND PR.CADASTRO = I.PRODUTO)"
        " LEFT OUTER JOIN NATUREZA_OPERACAO NA ON (NA.EMPRESA = P.EMPRESA AND NA.CADASTRO = I.NATUREZA_OPERACAO)"
        " WHERE P.EMPRESA = :E AND ") + filtro + QStringLiteral(" ORDER BY I.NUMERO, I.SEQ"));
    q.setInt(QStringLiteral("E"), empresa_);
    for (const auto& [nome, valor] : parametros)
        q.setValue(nome, valor);
    q.open();
    auto d = [&q](const char* c) { return q.field(QString::fromLatin1(c)).asDouble(); };
    auto s = [&q](const char* c) { return q.field(QString::fromLatin1(c)).asString(); };
    for (; !q.eof(); q.next()) {
        if (!ItemPedidoAFaturar(d("QUANTIDADE"), d("CUBAGEM"), d("QUANTIDADE_FATURADA"), p_))
            continue;
        const auto qt = QuantidadesItemPedido(d("QUANTIDADE"), d("CUBAGEM"), d("QUANTIDADE_FATURADA"), p_);
        const double valor = os::roundPrice(d("VALOR"));
        const double ipi = !porNumero || NaturezaIncideIpi(s("INCIDE_IPI"), s("TRIBUTO_IPI_NATUREZA")) ? d("ALIQUOTA_IPI")
                                                                                                        : 0.0;
        lista->appendRecord({
            q.field(QStringLiteral("NUMERO")).asInt(), q.field(QStringLiteral("SEQ")).asInt(),
            q.field(QStringLiteral("SEQ_ORDEM_COMPRA")).value(), q.field(QStringLiteral("PRODUTO")).asInt(),
            s("REFERENCIA"), s("DESCRICAO_PRODUTO"), s("UNIDADE_PRODUTO"), s("LOTE"),
            qt.quantidade, valor,
            TotalLinhaPedido(valor, qt.aFaturar, d("PERCENTUAL_DESCONTO_01"), d("PERCENTUAL_DESCONTO_02")),
            os::roundMoney(d("COMISSAO")), QStringLiteral("2"), qt.faturada, qt.aFaturar,
            os::roundMoney(d("PERCENTUAL_ICMS_SUBSTITUICAO")), os::roundMoney(d("MVA_SUBSTITUICAO_TRIBUTARIA")), os::roundMoney(ipi),
            os::roundMoney(d("ALIQUOTA_ICMS")), os::roundMoney(d("PERCENTUAL_REDUCAO_SUBSTITUICAO")), os::roundMoney(d("VALOR_FRETE_RATEADO")),
            os::roundMoney(d("VALOR_SEGURO_RATEADO")), os::roundMoney(d("VALOR_DESPESA_RATEADO")), s("OBSERVACAO"), s("NATUREZA_OPERACAO"),
            s("NUMERO_PEDIDO"), os::roundMoney(d("VALOR_FRETE")), s("COMPLEMENTO_PRODUTO"), os::roundMoney(d("PERCENT_CARGA_TRIB_MEDIA_ST")),
            os::roundMoney(d("PESO_BRUTO")), os::roundMoney(d("PESO_LIQUIDO")), os::roundMoney(d("VOLUME")),
            os::roundHalfAway(d("CUBAGEM"), porNumero ? 5 : 2), s("EMBALADO"), s("MARCA"),
            os::roundMoney(d("NUMERO_PALLETS")), os::roundMoney(d("DESCONTO_ICMS")), os::roundMoney(d("DESCONTO_PIS_COFINS")), os::roundMoney(d("DESCONTO_IPI")),
            os::roundMoney(d("VALOR_DESCONTO_RATEADO")),
        });
    }
    lista->first();
}

QString ListaImportacaoPedido::DefinirAFaturar(int linha, double quantidade)
{
    lista->setRecNo(linha + 1);
    lista->edit();
    auto f = [this](const char* c) { return lista->field(QString::fromLatin1(c)); };
    f("QUANTIDADE_A_FATURAR").setDouble(quantidade);
    f("REGISTRO_SELECIONADO").setString(quantidade > 0 ? QStringLiteral("2") : QString());
    const auto volta = QuantidadeAFaturarExcedida(f("QUANTIDADE").asDouble(), f("QUANTIDADE_FATURADA").asDouble(),
                                                  quantidade);
    if (volta) {
        f("QUANTIDADE_A_FATURAR").setDouble(*volta);
        f("REGISTRO_SELECIONADO").setString(*volta > 0 ? QStringLiteral("2") : QString());
        lista->post();
        return kMsgQuantidadeAFaturarMaior;
    }
    lista->post();
    return {};
}

void ListaImportacaoPedido::AlternarMarca(int linha) { importacao::AlternarMarcaRegistro(*lista, linha); }

void ListaImportacaoPedido::MarcarTodos(bool marcar) { importacao::MarcarTodosRegistros(*lista, marcar); }

bool ListaImportacaoPedido::Importar()
{
    QList<int> numeros;
    for (lista->first(); !lista->eof(); lista->next())
        if (importacao::RegistroMarcado(*lista))
            numeros << lista->field(QStringLiteral("NUMERO")).asInt();
    if (numeros.isEmpty())
        return false;
    const QList<int> pedidos = PedidosDistintos(numeros);
    importacao::DefinirPedidosSelecionados(pedidos);
    importacao::DefinirObservacaoTitulo(ObservacaoTituloPedidos(pedidos));
    importacao::EntregarSelecao(lista);
    // The handed-back rows are no longer the picker's.
    criarLista();
    return true;
}
