/*
 * Declares the registration screen of SITUACAO_DOCUMENTO_FISCAL; the shared base does the work
 * from the declaration built here.
 */
#include "fiscal_tables/ucad_situacao_documento_fiscal.h"

namespace {

DeclaracaoCadastro declaracaoSituacao()
{
    DeclaracaoCadastro d = DeclaracaoCadastroGlobal(
        QStringLiteral("SITUACAO_DOCUMENTO_FISCAL"), QStringLiteral("Descrição da Situação do Documento Fiscal"),
        QStringLiteral("Tfrmcons_situacao_documento_fiscal"), QStringLiteral("IDXDESCRICAO_SITUACAO_DOCUMENTO"));
    // The required-field name differs from the label: it leaves out "Fiscal".
    d.exigenciaDescricao = QStringLiteral("Descrição da Situação do Documento");
    // Without this, code 0 would count as no code.
    d.codigoZeroValido = true;
    return d;
}

} // namespace

Tfrmcad_situacao_documento_fiscal::Tfrmcad_situacao_documento_fiscal(QWidget* parent)
    : TfrmCadastroFiscal(QStringLiteral("frmcad_situacao_documento_fiscal"),
                         QStringLiteral("Cadastro da Situação do Documento Fiscal"), declaracaoSituacao(), parent)
{
    adicionarInativo();
}
