#include "hr/ucad_cargo.h"

#include "hr/listas_rh.h"

Tfrmcad_cargo::Tfrmcad_cargo(QWidget* parent)
    : TfrmCadastroSimples(QStringLiteral("frmcad_cargo"), QStringLiteral("Cadastro dos Cargos da Empresa..."),
                          DeclaracaoListaRH(QStringLiteral("CARGO"), QStringLiteral("Descrição do Cargo"),
                                            QStringLiteral("Tfrmcons_cargo"), QStringLiteral("IDXDESCRICAO_CARGO"),
                                            {{QStringLiteral("FUNCIONARIO"), QStringLiteral("CARGO")}}),
                          parent)
{
    edtdescricao->setMaximumLength(50);
}

Tfrmcons_cargo::Tfrmcons_cargo(QWidget* parent)
    : TfrmTela_Cons_Nome(QStringLiteral("frmcons_cargo"),
                         DeclaracaoConsultaListaRH(QStringLiteral("CARGO"),
                                                   QStringLiteral("Consulta dos Cargos da Empresa..."),
                                                   QStringLiteral("Descrição do Cargo")),
                         parent)
{
}
