#include "printing/ficha_orcamento.h"

#include "frames/formularios.h"
#include "printing/blocos_documento_comercial.h"
#include "printing/layouts_financeiros.h"
#include "services/parsis.h"

namespace fichaorcamento {

using namespace blocoscomerciais;

QString sqlFichaOrcamento()
{
    // One row per item; CADASTRO names the quote so that a missing one reads
    // as not found. With :NCM the item's NCM heads its detailing.
    return QStringLiteral(
        "SELECT O.NUMERO AS CADASTRO, O.NUMERO, O.EMISSAO, O.NUMERO_PEDIDO, O.CLIENTE, O.NOME_CLIENTE, "
        "O.ENDERECO_CLIENTE, O.BAIRRO_CLIENTE, O.CNPJ_CPF_CLIENTE, O.IE_RG_CLIENTE, O.CEP_CLIENTE, O.CIDADE_CLIENTE, "
        "O.ESTADO_CLIENTE, O.EMAIL, O.CONTATO, O.FONE_CLIENTE, O.CONDICAO_PAGAMENTO, O.PRAZO_ENTREGA, O.VALIDADE, "
        "O.FRETE, O.OBSERVACAO, O.NATUREZA_OPERACAO, NA.DESCRICAO AS DESCRICAO_NATUREZA_OPERACAO, I.PRODUTO, "
        "I.DESCRICAO, I.UNIDADE, I.QUANTIDADE, I.VALOR, I.TOTAL AS TOTAL_ITEM, PR.IPI, I.ALIQUOTA_ICMS, O.BASE_ICMS, "
        "O.VALOR_ICMS, O.DESCONTO_ICMS, O.BASE_IPI, O.VALOR_IPI, O.BASE_SUBSTITUICAO_TRIBUTARIA, "
        "O.VALOR_SUBSTITUICAO_TRIBUTARIA, O.VALOR_DESCONTO, O.PESO_BRUTO, O.PESO_LIQUIDO, O.VOLUME, O.CUBAGEM, "
        "O.TOTAL_PRODUTO, O.TOTAL AS TOTAL_ORCAMENTO, I.PERCENTUAL_ICMS_SUBSTITUICAO, O.EQUIPAMENTO, "
        "I.PERCENTUAL_DESCONTO_01, I.PERCENTUAL_DESCONTO_02, I.CLASSIFICACAO_FISCAL, "
        "CASE WHEN :NCM = 1 AND TRIM(COALESCE(I.CLASSIFICACAO_FISCAL, '')) <> '' THEN 'NCM: ' || "
        "TRIM(I.CLASSIFICACAO_FISCAL) || CASE WHEN COALESCE(I.DETALHAMENTO, '') <> '' THEN ASCII_CHAR(13) || "
        "ASCII_CHAR(10) || I.DETALHAMENTO ELSE '' END ELSE COALESCE(I.DETALHAMENTO, '') END AS DETALHAMENTO "
        "FROM ORCAMENTO O "
        "LEFT JOIN NATUREZA_OPERACAO NA ON NA.EMPRESA = O.EMPRESA AND NA.CADASTRO = O.NATUREZA_OPERACAO "
        "LEFT JOIN IT_ORCAMENTO I ON I.EMPRESA = O.EMPRESA AND I.NUMERO = O.NUMERO "
        "LEFT JOIN PRODUTO PR ON PR.EMPRESA = I.EMPRESA AND PR.CADASTRO = I.PRODUTO "
        "WHERE O.EMPRESA = :EMPRESA AND O.NUMERO = :CADASTRO ORDER BY I.SEQ");
}

void montar(report::Layout& l, bool equipamento)
{
    const double w = l.width();
    l.font = report::defaultFont(7);

    report::Band& t = l.title;
    double y = cabecalhoDocumento(t, w, QStringLiteral("Orçamento Nº"), QStringLiteral("NUMERO"),
                                  {{QStringLiteral("ORDEM DE COMPRA"), {QStringLiteral("NUMERO_PEDIDO"), QString()}},
                                   {QStringLiteral("DATA DA EMISSÃO"), {QStringLiteral("EMISSAO"), QStringLiteral("dd/mm/yyyy")}}});
    y = emitente(t, y, w, emailEmissor(), nomeUsuario());
    y = secao(t, y, QStringLiteral("DESTINATÁRIO"), w);
    caixaCodigoNome(t, 0, y, w * 0.6, QStringLiteral("RAZÃO SOCIAL"), QStringLiteral("CLIENTE"),
                    QStringLiteral("NOME_CLIENTE"));
    caixa(t, w * 0.6, y, w * 0.2, QStringLiteral("CNPJ/CPF"), QStringLiteral("CNPJ_CPF_CLIENTE"));
    caixa(t, w * 0.8, y, w * 0.2, QStringLiteral("I.E. / R.G."), QStringLiteral("IE_RG_CLIENTE"));
    y += alturaCaixa;
    caixa(t, 0, y, w * 0.5, QStringLiteral("ENDEREÇO"), QStringLiteral("ENDERECO_CLIENTE"));
    caixa(t, w * 0.5, y, w * 0.35, QStringLiteral("BAIRRO"), QStringLiteral("BAIRRO_CLIENTE"));
    caixa(t, w * 0.85, y, w * 0.15, QStringLiteral("CEP"), QStringLiteral("CEP_CLIENTE"));
    y += alturaCaixa;
    caixa(t, 0, y, w * 0.4, QStringLiteral("CIDADE"), QStringLiteral("CIDADE_CLIENTE"));
    caixa(t, w * 0.4, y, w * 0.06, QStringLiteral("UF"), QStringLiteral("ESTADO_CLIENTE"));
    caixa(t, w * 0.46, y, w * 0.2, QStringLiteral("FONE"), QStringLiteral("FONE_CLIENTE"));
    caixa(t, w * 0.66, y, w * 0.34, QStringLiteral("NOME DO CONTATO"), QStringLiteral("CONTATO"));
    y += alturaCaixa;
    caixa(t, 0, y, w, QStringLiteral("E-MAIL"), QStringLiteral("EMAIL"));
    t.height = y + alturaCaixa + 4;

    // The commercial terms, once per quote; the equipment line only where
    // the company uses it.
    report::Group& g = l.addGroup(QStringLiteral("ORCAMENTO"), {QStringLiteral("CADASTRO")});
    report::Band& inf = g.header;
    y = secao(inf, 0, QStringLiteral("INFORMAÇÕES DO ORÇAMENTO"), w);
    caixaCodigoNome(inf, 0, y, w * 0.6, QStringLiteral("CFOP"), QStringLiteral("NATUREZA_OPERACAO"),
                    QStringLiteral("DESCRICAO_NATUREZA_OPERACAO"));
    caixa(inf, w * 0.6, y, w * 0.4, QStringLiteral("CONDIÇÕES DE PAGAMENTO"), QStringLiteral("CONDICAO_PAGAMENTO"));
    y += alturaCaixa;
    caixa(inf, 0, y, w / 3, QStringLiteral("PRAZO DE ENTREGA"), QStringLiteral("PRAZO_ENTREGA"));
    caixa(inf, w / 3, y, w / 3, QStringLiteral("VALIDADE"), QStringLiteral("VALIDADE"));
    caixa(inf, 2 * w / 3, y, w / 3, QStringLiteral("FRETE"), QStringLiteral("FRETE"));
    y += alturaCaixa;
    if (equipamento)
        caixa(inf, 0, y, w, QStringLiteral("EQUIPAMENTO"), QStringLiteral("EQUIPAMENTO"));
    inf.height = report::px(FichaOrcamento::alturaInformacoes(equipamento));

    report::Group& gi = l.addGroup(QStringLiteral("ITENS"), {QStringLiteral("CADASTRO")});
    report::Band& c = gi.header;
    y = secao(c, 0, QStringLiteral("PRODUTOS/SERVIÇOS"), w);
    const double x[] = {0, 45, 235, 285, 305, 355, 385, 415, 445, 470, 495};
    const char* cab[] = {"CÓDIGO", "DESCRIÇÃO DO PRODUTO/SERVIÇO", "QTDE", "UN", "VALOR", "% Desc",
                         "% Desc", "% ICMS", "% IPI", "% ST", "TOTAL"};
    const auto larg = [&](int i) { return (i < 10 ? x[i + 1] : w) - x[i] - 2; };
    for (int i = 0; i < 11; ++i)
        c.addLabel({x[i], y, larg(i), 10}, QString::fromUtf8(cab[i]), i == 1 || i == 3 || i == 0 ? Qt::AlignLeft : Qt::AlignRight)
            .setBold();
    c.addLine(y + 11);
    c.height = y + 13;
    report::Band& d = l.detail;
    const char* campos[] = {"PRODUTO", "DESCRICAO", "QUANTIDADE", "UNIDADE", "VALOR", "PERCENTUAL_DESCONTO_01",
                            "PERCENTUAL_DESCONTO_02", "ALIQUOTA_ICMS", "IPI", "PERCENTUAL_ICMS_SUBSTITUICAO", "TOTAL_ITEM"};
    const char* mascaras[] = {"", "", ",0.000", "", ",0.00", ",0.00", ",0.00", ",0.00", ",0.00", ",0.00", ",0.00"};
    for (int i = 0; i < 11; ++i)
        d.addField({x[i], 0, larg(i), 10}, QString::fromLatin1(campos[i]), QString::fromLatin1(mascaras[i]),
                   i == 1 || i == 3 || i == 0 ? Qt::AlignLeft : Qt::AlignRight);
    // The detailing under the description, only where the item has one: it
    // starts at the band's foot with no height of its own, so the band grows
    // by its lines.
    d.addMemo({x[1], 11, w - x[1], 0}, QStringLiteral("DETALHAMENTO")).setPrintWhen([](const report::Context& c) {
        return !c.text(QStringLiteral("DETALHAMENTO")).isEmpty();
    });
    d.height = 11;

    report::Band& s = l.summary;
    s.addLine(0);
    y = secao(s, 2, QStringLiteral("TOTAIS"), w);
    // Seven boxes a row: taxes, then weights and money.
    y = caixasTotais(s, y, w, 7,
                     {{"BASE ICMS", "BASE_ICMS", ",0.00"},
                      {"VALOR ICMS", "VALOR_ICMS", ",0.00"},
                      {"DESCONTO ICMS", "DESCONTO_ICMS", ",0.00"},
                      {"BASE IPI", "BASE_IPI", ",0.00"},
                      {"VALOR IPI", "VALOR_IPI", ",0.00"},
                      {"BASE SUBSTITUIÇÃO", "BASE_SUBSTITUICAO_TRIBUTARIA", ",0.00"},
                      {"VALOR SUBSTITUIÇÃO", "VALOR_SUBSTITUICAO_TRIBUTARIA", ",0.00"},
                      {"PESO BRUTO", "PESO_BRUTO", ",0.00000"},
                      {"PESO LIQUIDO", "PESO_LIQUIDO", ",0.00000"},
                      {"VOLUME", "VOLUME", ",0.00000"},
                      {"CUBAGEM", "CUBAGEM", ",0.00000"},
                      {"VALOR DESCONTO", "VALOR_DESCONTO", ",0.00"},
                      {"TOTAL PRODUTO", "TOTAL_PRODUTO", ",0.00"},
                      {"TOTAL ORÇAMENTO", "TOTAL_ORCAMENTO", ",0.00"}});
    y = secao(s, y, QStringLiteral("OBSERVAÇÕES DO ORÇAMENTO"), w);
    s.addMemo({0, y, w, 10}, QStringLiteral("OBSERVACAO"));
    s.height = y + 12;

    MontarRodapeSuporte(l);
    CarimbarCodigoTelaRelatorio(l);
}

} // namespace fichaorcamento

FichaOrcamento::FichaOrcamento(int empresa, int numero)
    : FichaCadastro(fichaorcamento::sqlFichaOrcamento(),
                    {{QStringLiteral("EMPRESA"), empresa}, {QStringLiteral("CADASTRO"), numero},
                     {QStringLiteral("NCM"), ParametroAtivo(QStringLiteral("USA_NCM_ITEM_PEDIDO_VENDA")) ? 1 : 0}},
                    QStringLiteral("Orçamento"))
{
    fichaorcamento::montar(relatorio().layout(), ParametroAtivo(QStringLiteral("USA_EQUIPAMENTO_ORCAMENTO")));
}
