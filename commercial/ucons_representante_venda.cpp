/*
 * Takes the trade-name lookup's declaration for table REPRESENTANTE_VENDA and changes just its
 * window title; searching and choosing are left to the base class.
 */
#include "commercial/ucons_representante_venda.h"

DeclaracaoConsulta Tfrmcons_representante_venda::declaracao()
{
    DeclaracaoConsulta d = Tfrmtela_cons_nome_fantasia::declaracaoTabela(QStringLiteral("REPRESENTANTE_VENDA"));
    d.titulo = QStringLiteral("Consulta dos Representantes de Venda...");
    return d;
}

Tfrmcons_representante_venda::Tfrmcons_representante_venda(QWidget* parent)
    : Tfrmtela_cons_nome_fantasia(QStringLiteral("frmcons_representante_venda"), declaracao(), parent)
{
}
