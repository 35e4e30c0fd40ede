#include "reports/management/urel_mapa_plano_contas.h"

#include "reports/titles/layout_titulos.h"
#include "services/globais.h"

Tfrmrel_mapa_plano_contas::Tfrmrel_mapa_plano_contas(QWidget* pai)
    : TRelatorioBase(QStringLiteral("frmrel_mapa_plano_contas"), QStringLiteral("Mapa do Plano de Contas..."), pai)
{
    plano_contas = adicionarFaixaCodigosTexto(
        QStringLiteral("plano_contas"), QStringLiteral("descricao_plano_contas"), cadastros::planoContas(),
        MascaraPlanoContas, 15, {QStringLiteral("Plano Contas Inicial"), QStringLiteral("Plano Contas Final")},
        {QStringLiteral("Descrição do Plano de Contas Inicial"), QStringLiteral("Descrição do Plano de Contas Final")},
        QStringLiteral("0"), QStringLiteral("999999999999999999"));
    montarLayout(adicionarLayout(QStringLiteral("qr_windows")));
    montarLayout(adicionarLayout(QStringLiteral("qr_dos"), true));
    // The listing closes its screen once shown or printed.
    definirAposSaida(AposSaida::FecharTela);
    concluirMontagem();
}

QString Tfrmrel_mapa_plano_contas::montarTitulo()
{
    return QStringLiteral("Mapa do Plano de Contas");
}

void Tfrmrel_mapa_plano_contas::montarConsulta(SqlRelatorio& sql)
{
    sql << QStringLiteral("SELECT CADASTRO, DESCRICAO, TIPO, TIPO_LANCAMENTO_FINANCEIRO FROM PLANO_CONTAS")
        << QStringLiteral("WHERE EMPRESA = :EMPRESA AND CADASTRO BETWEEN :CADASTRO_INICIAL AND :CADASTRO_FINAL")
        << QStringLiteral("ORDER BY CADASTRO");
    sql.parametro(QStringLiteral("EMPRESA"), EmpresaAtual);
    sql.parametro(QStringLiteral("CADASTRO_INICIAL"), plano_contas.inicial->texto());
    sql.parametro(QStringLiteral("CADASTRO_FINAL"), plano_contas.final->texto());
}

void Tfrmrel_mapa_plano_contas::montarLayout(LayoutRelatorio& lr)
{
    report::Layout& l = lr.relatorio.layout();
    const bool t = lr.texto;
    MontarCabecalhoPadrao(l);
    if (!t)
        l.font = report::defaultFont(7);
    std::vector<ColunaTitulo> colunas{{QStringLiteral("Código"), CampoTitulo(QStringLiteral("CADASTRO")), {}, 0, 90},
                                      {QStringLiteral("Descrição do Plano de Contas"),
                                       CampoTitulo(QStringLiteral("DESCRICAO")), {}, 95, t ? 500 : 420}};
    if (!t)
        colunas.push_back({QStringLiteral("Tipo Lançamento Finaneiro"),
                           CampoTitulo(QStringLiteral("TIPO_LANCAMENTO_FINANCEIRO")), {}, 520, 197});
    const ColunasTitulos cols(l, t, colunas);
    cols.cabecalho(l.columnHeader);
    cols.detalhe(l.detail);
    MontarRodapePadrao(l);
}
