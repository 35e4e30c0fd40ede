/*
 * Lists CHEQUE_EMITIDO rows with their account description and filters them by status. The form
 * and the condition inside its declaration share one status string. Choosing an entry in the combo
 * rewrites that string and lists again, so the declaration itself is not rebuilt.
 */
#include "treasury/ucons_cheque_emitido.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

DeclaracaoConsulta Tfrmcons_cheque_emitido::declaracao(std::shared_ptr<const QString> status)
{
    DeclaracaoConsulta d;
    d.titulo = QStringLiteral("Consulta dos Cheques Emitidos...");
    d.tabela = QStringLiteral("CHEQUE_EMITIDO");
    d.chave = QStringLiteral("NUMERO");
    d.descricao = QStringLiteral("DESCRICAO_CONTA_CORRENTE");
    d.apelido = QStringLiteral("CH");
    // The left join keeps a cheque whose account is not found, and COALESCE then shows an empty
    // description.
    d.juncoes = QStringLiteral(" LEFT JOIN CONTA C ON C.EMPRESA = CH.EMPRESA AND C.CADASTRO = CH.CONTA");
    d.colunasJuncao = {{QStringLiteral("DESCRICAO_CONTA_CORRENTE"), QStringLiteral("COALESCE(C.DESCRICAO, '')")}};
    d.colunas = {{QStringLiteral("NUMERO"), QStringLiteral("Número"), 70, Qt::AlignRight | Qt::AlignVCenter},
                 {QStringLiteral("EMISSAO"), QStringLiteral("Emissão"), 85},
                 {QStringLiteral("DESCRICAO_CONTA_CORRENTE"), QStringLiteral("Descrição da Conta Corrente"), 260},
                 {QStringLiteral("NUMERO_CHEQUE"), QStringLiteral("Nº Cheque"), 80, Qt::AlignRight | Qt::AlignVCenter},
                 {QStringLiteral("VENCIMENTO"), QStringLiteral("Vencto"), 85},
                 {QStringLiteral("VALOR"), QStringLiteral("R$ Valor"), 100, Qt::AlignRight | Qt::AlignVCenter,
                  QStringLiteral(",0.00")}};
    d.ordens = {{QStringLiteral("EMISSAO"), QStringLiteral("Consultar pela Data de Emissão  ( F3 )"), Qt::Key_F3,
                 QStringLiteral("d")}};
    d.ordemInicialDescricao = false;
    d.teclaOrdemCodigo = Qt::Key_F2;
    d.digitacaoTrocaOrdem = false;
    d.ordenaPeloTitulo = true;
    d.modoCodigo = QStringLiteral("s");
    d.asteriscoPesquisa = false;
    d.temNovo = false;
    d.leFiltro = false;
    // The lambda holds the pointer, not a copy of the text, so each evaluation sees the current
    // status. Without a pointer no status condition is declared, and an empty string adds no SQL.
    if (status)
        d.condicoes = [status] {
            CondicoesConsulta c;
            if (!status->isEmpty()) {
                c.sql = QStringLiteral(" AND CH.STATUS = :STATUS_CHEQUE");
                c.valores.insert(QStringLiteral("STATUS_CHEQUE"), *status);
            }
            return c;
        };
    return d;
}

// Creates the shared string first, so that the private constructor can give the same one to the
// declaration and to status_.
Tfrmcons_cheque_emitido::Tfrmcons_cheque_emitido(QWidget* parent)
    : Tfrmcons_cheque_emitido(std::make_shared<QString>(), parent)
{
}

Tfrmcons_cheque_emitido::Tfrmcons_cheque_emitido(std::shared_ptr<QString> status, QWidget* parent)
    : TfrmConsultaBase(QStringLiteral("frmcons_cheque_emitido"), declaracao(status), parent), status_(status)
{
    cbstatus = new QComboBox(this);
    cbstatus->setObjectName(QStringLiteral("cbstatus"));
    cbstatus->addItems({QStringLiteral("Todos"), QStringLiteral("Pendente"), QStringLiteral("Baixado")});
    // Looks for the row that holds btnVoltar, since indexOf gives -1 in the others, and puts the
    // combo at its left end.
    for (QHBoxLayout* l : findChildren<QHBoxLayout*>())
        if (l->indexOf(btnVoltar) >= 0) {
            l->insertWidget(0, cbstatus);
            break;
        }
    // Connected after the items are added, because filling an empty combo already changes its
    // index and would list too early. Index 0 sends an empty status, while index 1 sends
    // "Pendente" itself, so the captions must match the values in STATUS.
    connect(cbstatus, &QComboBox::currentIndexChanged, this,
            [this](int i) { filtrarStatus(i == 0 ? QString() : cbstatus->itemText(i)); });
    resize(780, 480);
}

// Assigns the text inside the shared string. Pointing status_ at a new string would leave the
// condition reading the old one.
void Tfrmcons_cheque_emitido::filtrarStatus(const QString& status)
{
    *status_ = status;
    listar();
}
