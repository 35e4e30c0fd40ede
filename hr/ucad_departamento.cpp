#include "hr/ucad_departamento.h"

#include "frames/formularios.h"
#include "hr/ucons_funcionario.h"

namespace {

DeclaracaoCadastro declaracaoDepartamento()
{
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("DEPARTAMENTO");
    d.rotuloDescricao = QStringLiteral("Descrição do Departamento");
    d.classeConsulta = QStringLiteral("Tfrmcons_departamento");
    d.indiceNome = QStringLiteral("IDXDESCRICAO_DEPARTAMENTO");
    d.campos = {QStringLiteral("DESCRICAO")};
    return d;
}

} // namespace

Tfrmcad_departamento::Tfrmcad_departamento(QWidget* parent)
    : TfrmCadastroSimples(QStringLiteral("frmcad_departamento"),
                          QStringLiteral("Cadastro dos Deparamentos da Empresa..."), declaracaoDepartamento(), parent)
{
    edtdescricao->setMaximumLength(50);
}

Tfrmcons_departamento::Tfrmcons_departamento(QWidget* parent)
    : TfrmTela_Cons_Nome(QStringLiteral("frmcons_departamento"),
                         TfrmTela_Cons_Nome::declaracaoTabela(QStringLiteral("DEPARTAMENTO")), parent)
{
    setWindowTitle(QStringLiteral("Consulta dos Departamentos..."));
}

void RegistrarTelasRH()
{
    RegistrarFormulario(QStringLiteral("Tfrmcad_departamento"), [] { return new Tfrmcad_departamento; });
    RegistrarFormulario(QStringLiteral("Tfrmcons_departamento"), [] { return new Tfrmcons_departamento; });
    RegistrarFormulario<Tfrmcons_funcionario>(QStringLiteral("Tfrmcons_funcionario"));
}
