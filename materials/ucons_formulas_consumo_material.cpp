#include "materials/ucons_formulas_consumo_material.h"

DeclaracaoConsulta Tfrmcons_formulas_consumo_material::declaracao()
{
    DeclaracaoConsulta d;
    d.titulo = QStringLiteral("Consulta das Fórmulas de Consumo de Material...");
    d.tabela = QStringLiteral("FORMULAS_CONSUMO_MATERIAL");
    d.chave = QStringLiteral("NUMERO");
    d.leFiltro = false;
    d.temNovo = false;
    d.colunas = {{QStringLiteral("NUMERO"), QStringLiteral("Número"), 60, Qt::AlignRight | Qt::AlignVCenter},
                 {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição Fórmula"), 280},
                 {QStringLiteral("FORMULA"), QStringLiteral("Fórmula"), 360}};
    d.ordens = {{QStringLiteral("DESCRICAO"), QStringLiteral("Consultar pela Descrição   ( F3 )"), Qt::Key_F3,
                 QStringLiteral("n")}};
    d.ordemInicialDescricao = false;
    d.ordenaPeloTitulo = true;
    // A letter or "*" searches the descriptions; a digit searches the order in force.
    d.ordemAoDigitar = [](int ordem, QChar tecla) { return tecla.isDigit() ? ordem : 0; };
    return d;
}

Tfrmcons_formulas_consumo_material::Tfrmcons_formulas_consumo_material(QWidget* parent)
    : TfrmConsultaBase(QStringLiteral("frmcons_formulas_consumo_material"), declaracao(), parent)
{
}
