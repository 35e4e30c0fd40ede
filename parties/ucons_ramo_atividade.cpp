#include "parties/ucons_ramo_atividade.h"

#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"

DeclaracaoConsulta TfrmConsultaTabelaCodigo::declaracao(const MembroTabelaCodigo& m)
{
    const QString tabela = QString::fromUtf8(m.tabela);
    const QString coluna = QString::fromUtf8(m.coluna);
    DeclaracaoConsulta d = TfrmTela_Cons_Nome::declaracaoTabela(tabela);
    d.titulo = QString::fromUtf8(m.tituloConsulta);
    d.descricao = coluna;
    d.asteriscoPesquisa = false;
    d.colunas[1] = {coluna, QString::fromUtf8(m.tituloColuna), 311};
    if (m.sigla) {
        d.colunas[0].largura = 55;
        d.colunas << ColunaConsulta{QStringLiteral("SIGLA"), QStringLiteral("Sigla"), 35, Qt::AlignCenter};
    }
    d.ordens[0].coluna = ColunaDoIndice(IndicePesquisaNome, tabela, coluna);
    d.ordens[0].caixa = QString::fromUtf8(m.caixaOrdem);
    return d;
}

TfrmConsultaTabelaCodigo::TfrmConsultaTabelaCodigo(const MembroTabelaCodigo& membro, QWidget* parent)
    : TfrmTela_Cons_Nome(NomeFormulario(QString::fromUtf8(membro.classeConsulta)), declaracao(membro), parent)
{
}
