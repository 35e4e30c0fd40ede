#include "reports/stock_production/urel_mapa_ordem_servico_prestado_por_fornecedor.h"

namespace {

std::vector<ColunaMapaOrdemServico> colunas(bool texto)
{
    return {{"Referência", "REFERENCIA", 0, 85, 0, 14, false, false},
            {"Descrição do Produto", "DESCRICAO", 90, 220, 15, 40, false, false},
            {"Cor", "COR", 315, 35, 56, 6, false, false},
            {"Descrição da Cor", "DESCRICAO_COR", 355, 120, 63, 20, false, false},
            {texto ? "Baixado" : "Baixados", "QUANTIDADE_BAIXADA", 480, 70, 84, 12, true, true},
            {"Baixado 2º", "QUANTIDADE_BAIXADA_SEGUNDA", 555, 70, 97, 12, true, true},
            {"Valor", "VALOR", 630, 60, 110, 10, true, false},
            {"Total", "TOTAL", 695, 75, 121, 14, true, true}};
}

} // namespace

Tfrmrel_mapa_ordem_servico_prestado_por_fornecedor::Tfrmrel_mapa_ordem_servico_prestado_por_fornecedor(QWidget* pai)
    : TRelatorioOrdemServicoFornecedor(QStringLiteral("frmrel_mapa_ordem_servico_prestado_por_fornecedor"),
                                       QStringLiteral("Mapa dos Serviços Prestados por Fornecedor..."), pai)
{
    const std::vector<GrupoMapaOrdemServico> grupos = {
        {{QStringLiteral("FORNECEDOR")},
         [](const report::Context& c) { return c.text(QStringLiteral("FORNECEDOR")) + QStringLiteral(" - ") +
                                               c.text(QStringLiteral("NOME")); },
         QStringLiteral("T.O.T.A.L    F.O.R.N.E.C.E.D.O.R...:")}};
    MontarMapaOrdemServico(adicionarLayout(QStringLiteral("qr")), colunas(false), grupos);
    MontarMapaOrdemServico(adicionarLayout(QStringLiteral("qr_dos"), true), colunas(true), grupos);
    definirAposSaida(AposSaida::FecharTela);
    concluirMontagem();
}

QString Tfrmrel_mapa_ordem_servico_prestado_por_fornecedor::montarTitulo()
{
    return QStringLiteral("Mapa dos Serviços Prestados por Fornecedor Emitidas de ") + periodo.inicial->texto() +
           QStringLiteral(" à ") + periodo.final->texto();
}

void Tfrmrel_mapa_ordem_servico_prestado_por_fornecedor::montarConsulta(SqlRelatorio& sql)
{
    const QString segunda = SomaSegundaOrdemServico();
    sql << QStringLiteral("SELECT O.FORNECEDOR, F.NOME, I.PRODUTO, I.REFERENCIA, P.DESCRICAO, I.COR, "
                          "C.DESCRICAO DESCRICAO_COR, I.VALOR, SUM(I.QUANTIDADE_BAIXADA) QUANTIDADE_BAIXADA, ")
        << QStringLiteral("SUM((I.QUANTIDADE_BAIXADA - %1) * I.VALOR) TOTAL, SUM(%1) QUANTIDADE_BAIXADA_SEGUNDA")
               .arg(segunda)
        << QStringLiteral("FROM ORDEM_SERVICO O")
        << QStringLiteral("LEFT JOIN IT_ORDEM_SERVICO I ON I.EMPRESA = O.EMPRESA AND I.NUMERO = O.NUMERO")
        << QStringLiteral("LEFT JOIN FORNECEDOR F ON F.EMPRESA = O.EMPRESA AND F.CADASTRO = O.FORNECEDOR")
        << QStringLiteral("LEFT JOIN PRODUTO P ON P.EMPRESA = O.EMPRESA AND P.CADASTRO = I.PRODUTO")
        << QStringLiteral("LEFT JOIN CORES C ON C.EMPRESA = O.EMPRESA AND C.CADASTRO = I.COR")
        << QStringLiteral("WHERE O.EMPRESA = :EMPRESA AND O.EMISSAO >= :DATA_INICIAL AND O.EMISSAO < :DATA_FINAL")
        << QStringLiteral("AND O.FORNECEDOR BETWEEN :FORNECEDOR_INICIAL AND :FORNECEDOR_FINAL")
        << QStringLiteral("AND I.PRODUTO BETWEEN :PRODUTO_INICIAL AND :PRODUTO_FINAL AND I.QUANTIDADE_BAIXADA > 0")
        << QStringLiteral("GROUP BY O.FORNECEDOR, F.NOME, I.PRODUTO, I.REFERENCIA, P.DESCRICAO, I.COR, C.DESCRICAO, "
                          "I.VALOR")
        << QStringLiteral("ORDER BY O.FORNECEDOR, F.NOME, I.PRODUTO, I.REFERENCIA, P.DESCRICAO, I.COR, C.DESCRICAO, "
                          "I.VALOR");
    parametros(sql);
}
