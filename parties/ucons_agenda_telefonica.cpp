#include "parties/ucons_agenda_telefonica.h"

#include "frames/protocolo_pesquisa.h"

DeclaracaoConsulta Tfrmcons_agenda_telefonica::declaracao()
{
    DeclaracaoConsulta d = TfrmTela_Cons_Nome::declaracaoTabela(QStringLiteral("AGENDA_TELEFONICA"));
    d.titulo = QStringLiteral("Consulta da Agenda Telefonica...");
    d.porEmpresa = false;
    d.descricao = QStringLiteral("NOME");
    d.asteriscoPesquisa = false;
    d.novoSempreVisivel = true;
    d.colunas = {{QStringLiteral("CADASTRO"), QStringLiteral("Cadastro"), 60, Qt::AlignRight | Qt::AlignVCenter},
                 {QStringLiteral("NOME"), QStringLiteral("Nome do Contato"), 280},
                 {QStringLiteral("FONE_COMERCIAL"), QStringLiteral("Comercial"), 85},
                 {QStringLiteral("FONE_RESIDENCIAL"), QStringLiteral("Residencial"), 85},
                 {QStringLiteral("FAX"), QStringLiteral("Fax"), 85},
                 {QStringLiteral("CELULAR"), QStringLiteral("Celular"), 85}};
    // The name index is named after the contact, not the table.
    d.ordens[0].coluna = QStringLiteral("NOME");
    d.ordens[0].caixa = QStringLiteral("Ordenar pelo Contato");
    return d;
}

Tfrmcons_agenda_telefonica::Tfrmcons_agenda_telefonica(QWidget* parent)
    : TfrmTela_Cons_Nome(QStringLiteral("frmcons_agenda_telefonica"), declaracao(), parent)
{
}

void Tfrmcons_agenda_telefonica::screenShown()
{
    // "n": the name order from TextoPesquisa; anything else the code order
    // from the code the caller handed.
    if (ModoPesquisa != QLatin1String("n")) {
        ModoPesquisa = QStringLiteral("s");
        TextoPesquisa = CodigoSelecionado > 0 ? QString::number(CodigoSelecionado) : QString();
    }
    TfrmTela_Cons_Nome::screenShown();
}
