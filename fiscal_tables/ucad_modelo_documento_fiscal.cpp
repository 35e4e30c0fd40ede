#include "fiscal_tables/ucad_modelo_documento_fiscal.h"

namespace {

DeclaracaoCadastro declaracaoModelo()
{
    DeclaracaoCadastro d = DeclaracaoCadastroGlobal(
        QStringLiteral("MODELO_DOCUMENTO_FISCAL"), QStringLiteral("Descrição do Modelo do Documento Fiscal"),
        QStringLiteral("Tfrmcons_modelo_documento_fiscal"), QStringLiteral("IDXDESCRICAO_MODELO_DOCUMENTO"));
    d.tipoCodigo = TipoCodigoCadastro::Texto;
    d.exigenciaDescricao = QStringLiteral("Descrição do Modelo do Documento");
    d.tamanhoCodigo = 2;
    d.rotuloCodigoObrigatorio = QStringLiteral("Cadastro do Modelo do Documento");
    d.textoPesquisaDescricao = false;
    d.tamanhoRespostaAbertura = 2;
    d.tamanhoRespostaPesquisa = 2;
    return d;
}

} // namespace

Tfrmcad_modelo_documento_fiscal::Tfrmcad_modelo_documento_fiscal(QWidget* parent)
    : TfrmCadastroFiscal(QStringLiteral("frmcad_modelo_documento_fiscal"),
                         QStringLiteral("Cadastro do Modelo do Documento Fiscal"), declaracaoModelo(), parent)
{
    adicionarInativo();
}
