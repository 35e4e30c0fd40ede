#include "parties/ucad_pais.h"

namespace {

DeclaracaoCadastro declaracaoPais()
{
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("PAIS");
    d.porEmpresa = false;
    d.descricao = QStringLiteral("NOME");
    d.rotuloDescricao = QStringLiteral("Nome do Pais");
    d.classeConsulta = QStringLiteral("Tfrmcons_pais");
    d.indiceNome = QStringLiteral("IDXNOME_PAIS");
    d.campos = {QStringLiteral("NOME")};
    return d;
}

} // namespace

Tfrmcad_pais::Tfrmcad_pais(QWidget* parent)
    : TfrmCadastroBase(QStringLiteral("frmcad_pais"), QStringLiteral("Cadastro dos Paises..."), declaracaoPais(),
                       parent)
{
}
