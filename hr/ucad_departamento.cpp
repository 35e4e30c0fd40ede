#include "hr/ucad_departamento.h"

#include "hr/listas_rh.h"

#include <QCheckBox>

Tfrmcad_departamento::Tfrmcad_departamento(QWidget* parent)
    : TfrmCadastroSimples(QStringLiteral("frmcad_departamento"),
                          QStringLiteral("Cadastro dos Deparamentos da Empresa..."),
                          DeclaracaoListaRH(QStringLiteral("DEPARTAMENTO"), QStringLiteral("Descrição do Departamento"),
                                            QStringLiteral("Tfrmcons_departamento"),
                                            QStringLiteral("IDXDESCRICAO_DEPARTAMENTO"),
                                            {{QStringLiteral("FUNCIONARIO"), QStringLiteral("DEPARTAMENTO")},
                                             {QStringLiteral("USUARIO_SISTEMA"), QStringLiteral("DEPARTAMENTO")}}),
                          parent)
{
    edtdescricao->setMaximumLength(50);
}

Tfrmcons_departamento::Tfrmcons_departamento(QWidget* parent)
    : TfrmTela_Cons_Nome(QStringLiteral("frmcons_departamento"),
                         DeclaracaoConsultaListaRH(QStringLiteral("DEPARTAMENTO"),
                                                   QStringLiteral("Consulta dos Departamentos da Empresa..."),
                                                   QStringLiteral("Descrição do Departamento")),
                         parent)
{
}
