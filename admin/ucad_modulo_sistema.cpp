#include "admin/ucad_modulo_sistema.h"

namespace {

DeclaracaoCadastro declaracaoModulo()
{
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("MODULO_SISTEMA");
    d.porEmpresa = false;
    d.rotuloDescricao = QStringLiteral("Descrição do Módulo do Sistema");
    d.classeConsulta = QStringLiteral("Tfrmcons_modulo_sistema");
    d.indiceNome = QStringLiteral("IDXDESCRICAO_MODULO");
    d.campos = {QStringLiteral("DESCRICAO")};
    d.registraHistorico = false;
    d.verificaAcesso = false;
    d.abreComConsulta = false;
    return d;
}

} // namespace

Tfrmcad_modulo_sistema::Tfrmcad_modulo_sistema(QWidget* parent)
    : TfrmCadastroSimples(QStringLiteral("frmcad_modulo_sistema"), QStringLiteral("Cadastro dos Módulos do Sistema"),
                          declaracaoModulo(), parent)
{
}
