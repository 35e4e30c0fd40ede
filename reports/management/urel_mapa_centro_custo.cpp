#include "reports/management/urel_mapa_centro_custo.h"

#include "reports/titles/layout_titulos.h"
#include "services/globais.h"

Tfrmrel_mapa_centro_custo::Tfrmrel_mapa_centro_custo(QWidget* pai)
    : TRelatorioBase(QStringLiteral("frmrel_mapa_centro_custo"), QStringLiteral("Mapa do Centro de Custo..."), pai)
{
    centro_custo = adicionarFaixaCodigos(
        QStringLiteral("centro_custo"), QStringLiteral("descricao_centro_custo"), cadastros::centroCusto(),
        {QStringLiteral("Centro Custo Inicial"), QStringLiteral("Centro Custo Final")},
        {QStringLiteral("Descrição do Centro de Custo Inicial"), QStringLiteral("Descrição do Centro de Custo Final")});
    definirTextoNoDestino(false);
    LayoutRelatorio& lr = adicionarLayout(QStringLiteral("rl"));
    report::Layout& l = lr.relatorio.layout();
    MontarCabecalhoPadrao(l);
    l.font = report::defaultFont(7);
    const ColunasTitulos cols(l, false,
                              {{QStringLiteral("Cadastro"), CampoTitulo(QStringLiteral("CADASTRO")), {}, 0, 60, true},
                               {QStringLiteral("Descrição do Centro de Custo"), CampoTitulo(QStringLiteral("DESCRICAO")),
                                {}, 70, 500}});
    cols.cabecalho(l.columnHeader);
    cols.detalhe(l.detail);
    MontarRodapePadrao(l, false);
    concluirMontagem();
}

QString Tfrmrel_mapa_centro_custo::montarTitulo()
{
    return QStringLiteral("Relatório dos Centros de Custo");
}

void Tfrmrel_mapa_centro_custo::montarConsulta(SqlRelatorio& sql)
{
    sql << QStringLiteral("SELECT CADASTRO, DESCRICAO FROM CENTRO_CUSTO")
        << QStringLiteral("WHERE EMPRESA = :EMPRESA AND CADASTRO BETWEEN :CADASTRO_INICIAL AND :CADASTRO_FINAL")
        << QStringLiteral("ORDER BY CADASTRO");
    sql.parametro(QStringLiteral("EMPRESA"), EmpresaAtual);
    sql.parametro(QStringLiteral("CADASTRO_INICIAL"), centro_custo.inicial->valor());
    sql.parametro(QStringLiteral("CADASTRO_FINAL"), centro_custo.final->valor());
}
