#include "admin/ucons_usuario_sistema.h"

namespace {

DeclaracaoConsulta declaracaoConsultaUsuario()
{
    DeclaracaoConsulta d = TfrmTela_Cons_Nome::declaracaoTabela(QStringLiteral("USUARIO_SISTEMA"));
    d.titulo = QStringLiteral("Consulta dos Usuários do Sistema");
    d.descricao = QStringLiteral("LOGIN");
    d.colunas = {{QStringLiteral("CADASTRO"), QStringLiteral("Cadastro"), 60, Qt::AlignRight | Qt::AlignVCenter},
                 {QStringLiteral("LOGIN"), QStringLiteral("Login"), 200},
                 {QStringLiteral("NOME_COMPLETO"), QStringLiteral("Nome do Usuário"), 300}};
    // IDXNOME_USUARIO covers the login.
    d.ordens[0].coluna = QStringLiteral("LOGIN");
    d.temInativo = true;
    d.caixaInativos = QStringLiteral("Listar os Inativos");
    d.teclaInativos = 0;
    return d;
}

} // namespace

Tfrmcons_usuario_sistema::Tfrmcons_usuario_sistema(QWidget* parent)
    : TfrmTela_Cons_Nome(QStringLiteral("frmcons_usuario_sistema"), declaracaoConsultaUsuario(), parent),
      cbinativo(ckInativos)
{
    cbinativo->setStyleSheet(QStringLiteral("color: red"));
}
