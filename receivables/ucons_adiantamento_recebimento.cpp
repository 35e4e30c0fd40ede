#include "receivables/ucons_adiantamento_recebimento.h"

DeclaracaoConsulta Tfrmcons_adiantamento_recebimento::declaracao()
{
    DeclaracaoConsulta d;
    d.titulo = QStringLiteral("Consulta dos Adiantamentos Recebidos...");
    d.tabela = QStringLiteral("ADIANTAMENTO_RECEBIMENTO");
    d.chave = QStringLiteral("NUMERO");
    d.descricao = QStringLiteral("NOME_CLIENTE");
    d.colunas = {{QStringLiteral("NUMERO"), QStringLiteral("Número"), 70, Qt::AlignRight | Qt::AlignVCenter},
                 {QStringLiteral("DATA"), QStringLiteral("Data"), 85},
                 {QStringLiteral("CLIENTE"), QStringLiteral("Código"), 60, Qt::AlignRight | Qt::AlignVCenter},
                 {QStringLiteral("NOME_CLIENTE"), QStringLiteral("Razão Social / Nome do Cliente"), 330},
                 {QStringLiteral("VALOR"), QStringLiteral("Valor"), 100, {}, QStringLiteral(",0.00")}};
    // The number order (F2) is the first; the name order reads upwards.
    d.ordens = {{QStringLiteral("DATA"), QStringLiteral("Consultar pela Data  ( F3 )"), Qt::Key_F3,
                 QStringLiteral("d")},
                {QStringLiteral("NOME_CLIENTE"), QStringLiteral("Consultar pelo Cliente ( F4 )"), Qt::Key_F4,
                 QStringLiteral("n")}};
    d.ordens[1].decrescente = 0;
    d.ordemInicialDescricao = false;
    d.teclaOrdemCodigo = Qt::Key_F2;
    d.digitacaoTrocaOrdem = false;
    d.ordenaPeloTitulo = true;
    d.decrescente = true;
    d.modoCodigo = QStringLiteral("s");
    d.rotuloCodigo = QStringLiteral("Número");
    d.temNovo = false;
    return d;
}

Tfrmcons_adiantamento_recebimento::Tfrmcons_adiantamento_recebimento(QWidget* parent)
    : TfrmConsultaBase(QStringLiteral("frmcons_adiantamento_recebimento"), declaracao(), parent)
{
    resize(760, 480);
}
