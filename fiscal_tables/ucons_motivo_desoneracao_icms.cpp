#include "fiscal_tables/ucons_motivo_desoneracao_icms.h"

#include "frames/cadastros.h"
#include "frames/protocolo_pesquisa.h"

DeclaracaoConsulta Tfrmcons_motivo_desoneracao_icms::declaracao()
{
    DeclaracaoConsulta d = DeclaracaoCodigoDescricao(QStringLiteral("Consulta de Motivo de Desoneração do ICMS..."),
                                                     QStringLiteral("MOTIVO_DESONERACAO_ICMS"),
                                                     QStringLiteral("Descrição do Motivo de Desoneração do ICMS"));
    d.ordens = {{QStringLiteral("DESCRICAO"), QStringLiteral("Ordenar pela Descrição  ( F2 ) "), Qt::Key_F2,
                 QStringLiteral("n"), false, {}, true}};
    d.caixaInativos = QStringLiteral("Listar os Inativos ( F7 )");
    d.teclaInativos = Qt::Key_F7;
    // The caller's situation, as a code typed in its field is held to it.
    d.condicoes = [] { return CondicoesFiltroCadastro(cadastros::motivoDesoneracaoIcms(), FiltroPesquisa); };
    return d;
}

// Always the code order from CodigoSelecionado (0: every reason), whatever
// description the caller left in TextoPesquisa.
Tfrmcons_motivo_desoneracao_icms::Tfrmcons_motivo_desoneracao_icms(QWidget* parent)
    : TfrmConsultaFiscal(QStringLiteral("frmcons_motivo_desoneracao_icms"), declaracao(),
                         {[] { return -1; }, true, true}, parent)
{
}
