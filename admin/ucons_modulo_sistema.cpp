#include "admin/ucons_modulo_sistema.h"

namespace {

DeclaracaoConsulta declaracaoConsultaModulo()
{
    DeclaracaoConsulta d = TfrmTela_Cons_Nome::declaracaoTabela(QStringLiteral("MODULO_SISTEMA"));
    d.titulo = QStringLiteral("Consulta dos Módulos do Sistema...");
    d.porEmpresa = false;
    d.temNovo = false;
    d.colunas[1].titulo = QStringLiteral("Descrição do Módulo do Sistema");
    return d;
}

} // namespace

Tfrmcons_modulo_sistema::Tfrmcons_modulo_sistema(QWidget* parent)
    : TfrmTela_Cons_Nome(QStringLiteral("frmcons_modulo_sistema"), declaracaoConsultaModulo(), parent)
{
}
