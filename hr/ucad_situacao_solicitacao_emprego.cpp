#include "hr/ucad_situacao_solicitacao_emprego.h"

#include "frames/protocolo_pesquisa.h"
#include "hr/listas_rh.h"

#include <QCheckBox>

Tfrmcad_situacao_solicitacao_emprego::Tfrmcad_situacao_solicitacao_emprego(QWidget* parent)
    : TfrmCadastroSimples(QStringLiteral("frmcad_situacao_solicitacao_emprego"),
                          QStringLiteral("Cadastro das Situações das Solicitações de Emprego..."),
                          DeclaracaoListaRH(QStringLiteral("SITUACAO_SOLICITACAO_EMPREGO"),
                                            QStringLiteral("Descrição da Situação"),
                                            QStringLiteral("Tfrmcons_situacao_solicitacao_emprego"), QString(),
                                            {{QStringLiteral("SOLICITACAO_EMPREGO"), QStringLiteral("SITUACAO")}}),
                          parent)
{
    edtdescricao->setMaximumLength(50);
}

namespace {

DeclaracaoConsulta declaracaoSituacao()
{
    DeclaracaoConsulta d = DeclaracaoConsultaListaRH(
        QStringLiteral("SITUACAO_SOLICITACAO_EMPREGO"),
        QStringLiteral("Consulta das Situações das Solicitações de Emprego..."),
        QStringLiteral("Descrição da Situação da Solicitação de Emprego"));
    d.ordens[0].coluna = QStringLiteral("DESCRICAO");
    d.ordens[0].caixa = QStringLiteral("Consultar pela Descrição");
    d.leFiltro = true;
    return d;
}

} // namespace

Tfrmcons_situacao_solicitacao_emprego::Tfrmcons_situacao_solicitacao_emprego(QWidget* parent)
    : TfrmTela_Cons_Nome(QStringLiteral("frmcons_situacao_solicitacao_emprego"), declaracaoSituacao(), parent)
{
}

void Tfrmcons_situacao_solicitacao_emprego::screenShown()
{
    // The list starts in description order from its first row.
    ModoPesquisa = QStringLiteral("n");
    TextoPesquisa.clear();
    TfrmTela_Cons_Nome::screenShown();
}
