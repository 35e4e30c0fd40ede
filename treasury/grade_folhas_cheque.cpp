/*
 * Runs an editable table of cheque lines over a QStandardItemModel, where mostrar rebuilds the
 * rows and the last one may be open for typing. A typed cell reaches digitado through itemChanged;
 * a cheque number goes straight to the incluir callback, while the other typed cells lead to
 * procurarFolha, which looks the leaf up once its four parts are filled. The screen sets the
 * callbacks and stores the lines. Two members tie the paths together: carregando_ silences changes
 * made by the program, and leituras_ lets teclaEnter notice that the rows were rebuilt while it
 * was committing text.
 */
#include "treasury/grade_folhas_cheque.h"

#include "frames/formularios.h"
#include "frames/tecla_grade.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "platform/ui/key_filter.h"

#include <QAbstractItemDelegate>
#include <QStandardItemModel>
#include <QTableView>

#include <optional>

namespace {

// Captions are set by position, so they follow the order of the Coluna enum; a new column needs a
// caption here and a width in the constructor.
const QStringList TitulosFolhasCheque = {
    QStringLiteral("Número"),  QStringLiteral("Banco"),     QStringLiteral("Nome do Banco"),
    QStringLiteral("Agência"), QStringLiteral("Nº Conta"),  QStringLiteral("Nº Cheque"),
    QStringLiteral("Valor"),   QStringLiteral("Razão Social / Nome do Títular"), QStringLiteral("Status")};

bool colunaDigitavel(int coluna)
{
    using C = GradeFolhasCheque;
    return coluna == C::Numero || coluna == C::Banco || coluna == C::Agencia || coluna == C::NumeroConta
           || coluna == C::NumeroCheque;
}

// The bank's name; none when the bank is not registered.
std::optional<QString> nomeBanco(int banco)
{
    // Text that is empty or not a number arrives as 0 from toInt and is answered here without a
    // query.
    if (banco <= 0)
        return std::nullopt;
    db::Transaction tr(dm->Interbase, db::readCommitted());
    db::Query q(tr, QStringLiteral("SELECT NOME FROM BANCO WHERE CADASTRO = :CADASTRO"));
    q.setInt("CADASTRO", banco);
    q.open();
    std::optional<QString> nome;
    if (!q.isEmpty())
        nome = q.field("NOME").asString();
    tr.commit();
    return nome;
}

} // namespace

GradeFolhasCheque::GradeFolhasCheque(QTableView* g, ui::KeyFilter& teclas, QWidget* tela)
    : QObject(g), grade(g), tela_(tela)
{
    modelo = new QStandardItemModel(0, Colunas, this);
    modelo->setHorizontalHeaderLabels(TitulosFolhasCheque);
    grade->setModel(modelo);
    const int larguras[] = {70, 50, 150, 70, 90, 80, 95, 230, 80};
    for (int c = 0; c < Colunas; ++c)
        grade->setColumnWidth(c, larguras[c]);
    // itemChanged also fires for the program's own setText calls, which is why digitado checks
    // carregando_ first.
    connect(modelo, &QStandardItemModel::itemChanged, this, [this](QStandardItem* i) { digitado(i); });
    // The bank's name is read, not typed: passing through it goes on to the branch.
    connect(grade->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& atual, const QModelIndex& anterior) {
                if (atual.column() != NomeBanco)
                    return;
                // Going back from Agencia (3) to NomeBanco (2) in the same row lands on Banco;
                // arriving from Banco or from another row lands on Agencia.
                const bool voltando = anterior.row() == atual.row() && anterior.column() > NomeBanco;
                grade->setCurrentIndex(modelo->index(atual.row(), voltando ? Banco : Agencia));
            });
    for (int tecla : {int(Qt::Key_Return), int(Qt::Key_Enter)})
        teclas.addAction({tecla, Qt::NoModifier, [this] { teclaEnter(); }, false, grade});
    teclas.addAction({Qt::Key_F3, Qt::NoModifier, [this] { abrirCadastro(); }, false, grade});
    teclas.addAction({Qt::Key_F4, Qt::NoModifier, [this] {
                          if (pesquisar && grade->currentIndex().column() == Numero)
                              pesquisar();
                      },
                      false, grade});
    TeclaDaGrade(grade, Qt::Key_Left, [this] {
        const QModelIndex atual = grade->currentIndex();
        if (atual.column() != Agencia)
            return false;
        grade->setCurrentIndex(modelo->index(atual.row(), Banco));
        return true;
    });
    TeclaDaGrade(grade, Qt::Key_Up, [this] {
        const QModelIndex atual = grade->currentIndex();
        if (atual.row() > 0 || atual.column() != Numero || !acima)
            return false;
        acima();
        return true;
    });
}

void GradeFolhasCheque::mostrar(const QList<ItemDepositoCheques>& itens, bool aberta)
{
    carregando_ = true;
    // teclaEnter compares this count before and after a commit to learn whether the rows it was
    // working on were replaced.
    ++leituras_;
    modelo->removeRows(0, modelo->rowCount());
    const auto celula = [](const QString& texto, bool direita = false) {
        auto* i = new QStandardItem(texto);
        i->setEditable(false);
        if (direita)
            i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return i;
    };
    for (const ItemDepositoCheques& i : itens) {
        QList<QStandardItem*> linha{celula(i.cheque > 0 ? QString::number(i.cheque) : QString(), true),
                                    celula(QString::number(i.banco), true),
                                    celula(i.nomeBanco),
                                    celula(i.agencia),
                                    celula(i.numeroConta),
                                    celula(QString::number(i.numeroCheque), true),
                                    celula(os::formatNumber(i.valor, 2), true),
                                    celula(i.titular),
                                    celula(i.status)};
        // The SEQ kept in the first cell also marks the row as stored: the typing row has no such
        // data, so digitado accepts changes there and seq returns 0 for it.
        linha.first()->setData(i.seq, Qt::UserRole);
        modelo->appendRow(linha);
    }
    if (aberta) {
        QList<QStandardItem*> nova;
        for (int c = 0; c < Colunas; ++c) {
            nova << celula(QString(), c == Numero || c == Banco || c == NumeroCheque || c == Valor);
            nova.last()->setEditable(colunaDigitavel(c));
        }
        modelo->appendRow(nova);
    }
    carregando_ = false;
}

int GradeFolhasCheque::seq(int linha) const
{
    const QStandardItem* i = modelo->item(linha, Numero);
    return i ? i->data(Qt::UserRole).toInt() : 0;
}

void GradeFolhasCheque::digitado(QStandardItem* item)
{
    const int linha = item->row();
    // Only the last row without a SEQ takes typing. When the grid is closed the last row is a
    // stored one, and its valid UserRole stops the change here.
    if (carregando_ || linha != modelo->rowCount() - 1 || modelo->item(linha, Numero)->data(Qt::UserRole).isValid())
        return;
    if (item->column() == Numero) {
        const int cheque = item->text().trimmed().toInt();
        // The callback may show the lines again, which deletes item along with its row, so nothing
        // uses it afterwards.
        if (cheque > 0 && incluir)
            incluir(cheque);
        return;
    }
    if (!colunaDigitavel(item->column()))
        return;
    // The setText calls below would fire itemChanged and enter this method again without the flag.
    carregando_ = true;
    if (item->column() == Banco) {
        const auto nome = nomeBanco(item->text().trimmed().toInt());
        if (!nome)
            item->setText(QString());
        modelo->item(linha, NomeBanco)->setText(nome.value_or(QString()));
    } else if (item->text() != item->text().trimmed().toUpper()) {
        item->setText(item->text().trimmed().toUpper());
    }
    carregando_ = false;
    procurarFolha(linha);
}

void GradeFolhasCheque::procurarFolha(int linha)
{
    const auto texto = [this, linha](int coluna) { return modelo->item(linha, coluna)->text().trimmed(); };
    const int banco = texto(Banco).toInt();
    const int folha = texto(NumeroCheque).toInt();
    // A leaf is searched only when its four parts are present; with the bank and branch typed but
    // no account, cheque stays 0 and the row just has its value, holder and status reset.
    const bool completa = banco > 0 && folha > 0 && !texto(Agencia).isEmpty() && !texto(NumeroConta).isEmpty();
    int cheque = 0;
    if (completa) {
        db::Transaction tr(dm->Interbase, db::readCommitted());
        cheque = ProcurarFolhaCheque(tr, banco, texto(Agencia), texto(NumeroConta), folha);
        // The read ends before a callback runs, so the screen's own work does not happen inside
        // this transaction.
        tr.commit();
    }
    if (cheque > 0 && incluir) {
        incluir(cheque);
        return;
    }
    if (completa && folhaSemCheque) {
        folhaSemCheque(banco, texto(Agencia), texto(NumeroConta), folha);
        return;
    }
    // Nothing on file for the leaf yet: no cheque, no value.
    carregando_ = true;
    modelo->item(linha, Valor)->setText(os::formatNumber(0, 2));
    modelo->item(linha, Titular)->setText(QString());
    modelo->item(linha, Status)->setText(QString());
    carregando_ = false;
}

void GradeFolhasCheque::teclaEnter()
{
    const QModelIndex atual = grade->currentIndex();
    if (!atual.isValid())
        return;
    // The typed text is taken before moving on; a cheque it found is stored
    // and the lines read again, which puts the cursor where it belongs.
    if (QPointer<QWidget> editor = grade->indexWidget(atual)) {
        const int antes = leituras_;
        // commitData and closeEditor are protected slots of the view, so they are called by name.
        // The commit runs digitado before returning, and may end in mostrar.
        QMetaObject::invokeMethod(grade, "commitData", Q_ARG(QWidget*, editor.data()));
        if (leituras_ != antes)
            return;
        // The commit can destroy the editor, which the QPointer then reports as null.
        if (editor)
            QMetaObject::invokeMethod(grade, "closeEditor", Q_ARG(QWidget*, editor.data()),
                                      Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
    }
    const QModelIndex agora = grade->currentIndex();
    if (!agora.isValid())
        return;
    if (agora.column() == Agencia && modelo->item(agora.row(), Banco)->text().trimmed().isEmpty() && semBanco) {
        semBanco();
        return;
    }
    // Enter walks from Numero (0) to NumeroCheque (5); stepping onto NomeBanco is passed on to
    // Agencia by the selection handler. From NumeroCheque, 5 + 1 is not below Valor (6), so the
    // cursor goes to the next row, if there is one.
    if (agora.column() + 1 < Valor) {
        grade->setCurrentIndex(modelo->index(agora.row(), agora.column() + 1));
        return;
    }
    if (agora.row() + 1 < modelo->rowCount())
        grade->setCurrentIndex(modelo->index(agora.row() + 1, Numero));
}

void GradeFolhasCheque::abrirCadastro()
{
    const bool banco = grade->currentIndex().column() == Banco;
    // Lives until the method returns, so it spans the opening of the form; tela_ may already be
    // gone, and then the title is empty.
    RestaurarTelaAtiva restaurar{tela_ ? tela_->windowTitle() : QString()};
    if (!banco)
        NumeroDocumento = 0;
    AbrirFormulario(banco ? QStringLiteral("Tfrmcad_banco") : QStringLiteral("Tfrmmov_cheque_recebido"), nullptr, true);
}
