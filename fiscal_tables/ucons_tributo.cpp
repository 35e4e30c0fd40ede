/*
 * Gives five tax-situation lookups one common shape: each class's static declaracao() passes its
 * captions, table and code length to tributo(), and its constructor hands the result to the base
 * together with inicio(). A change in tributo() or inicio() therefore reaches the five screens at
 * once.
 */
#include "fiscal_tables/ucons_tributo.h"

namespace {

// The five tables differ only in captions and the description title.
DeclaracaoConsulta tributo(const char* titulo, const char* tabela, const char* tituloDescricao, int tamanhoCodigo)
{
    // The captions come as plain char literals with accented letters, so they are decoded as UTF-8
    // here; another decoding would garble "Situação".
    DeclaracaoConsulta d = DeclaracaoCodigoTexto(QString::fromUtf8(titulo), QString::fromUtf8(tabela),
                                                 QString::fromUtf8(tituloDescricao), true);
    // The length differs by table: 8 for TRIBUTO, 2 for the IPI, PIS and COFINS tables, 4 for
    // TRIBUTO_SIMPLES_NACIONAL.
    d.tamanhoPesquisaCodigo = tamanhoCodigo;
    return d;
}

// "c" lists by code, anything else by description.
TfrmConsultaFiscal::Inicio inicio()
{
    // The start rule is made anew for the screen being constructed, so the five lookups share the
    // rule but no state.
    return TfrmConsultaFiscal::peloModo(QStringLiteral("c"));
}

} // namespace

DeclaracaoConsulta Tfrmcons_tributo::declaracao()
{
    return tributo("Consulta do Codigo da Situação Tributaria...", "TRIBUTO", "Descrição da Situação Tributaria", 8);
}
Tfrmcons_tributo::Tfrmcons_tributo(QWidget* parent)
    : TfrmConsultaFiscal(QStringLiteral("frmcons_tributo"), declaracao(), inicio(), parent)
{
}

DeclaracaoConsulta Tfrmcons_tributo_ipi::declaracao()
{
    return tributo("Consulta do Codigo da Situação Tributaria IPI...", "TRIBUTO_IPI",
                   "Descrição da Situação Tributaria IPI", 2);
}
Tfrmcons_tributo_ipi::Tfrmcons_tributo_ipi(QWidget* parent)
    : TfrmConsultaFiscal(QStringLiteral("frmcons_tributo_ipi"), declaracao(), inicio(), parent)
{
}

DeclaracaoConsulta Tfrmcons_tributo_pis::declaracao()
{
    return tributo("Consulta do Codigo da Situação Tributaria PIS...", "TRIBUTO_PIS",
                   "Descrição da Situação Tributaria PIS", 2);
}
Tfrmcons_tributo_pis::Tfrmcons_tributo_pis(QWidget* parent)
    : TfrmConsultaFiscal(QStringLiteral("frmcons_tributo_pis"), declaracao(), inicio(), parent)
{
}

DeclaracaoConsulta Tfrmcons_tributo_cofins::declaracao()
{
    return tributo("Consulta do Codigo da Situação Tributaria COFINS...", "TRIBUTO_COFINS",
                   "Descrição da Situação Tributaria COFINS", 2);
}
Tfrmcons_tributo_cofins::Tfrmcons_tributo_cofins(QWidget* parent)
    : TfrmConsultaFiscal(QStringLiteral("frmcons_tributo_cofins"), declaracao(), inicio(), parent)
{
}

DeclaracaoConsulta Tfrmcons_tributo_simples_nacional::declaracao()
{
    return tributo("Consulta da Situação da Operação no Simples Nacional", "TRIBUTO_SIMPLES_NACIONAL",
                   "Descrição da Situação da Operação no Simples Nacional", 4);
}
Tfrmcons_tributo_simples_nacional::Tfrmcons_tributo_simples_nacional(QWidget* parent)
    : TfrmConsultaFiscal(QStringLiteral("frmcons_tributo_simples_nacional"), declaracao(), inicio(), parent)
{
}
