#include "payables/ucons_contas_pagar.h"
#include "platform/ui/screen.h"

#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/uconsulta.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "platform/ui/value_text.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QString dataPagar(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

// Amount editors whose keys the lookup screens first.
class EditorValorPagar : public QStyledItemDelegate {
public:
    EditorValorPagar(QObject* filtro, QObject* pai) : QStyledItemDelegate(pai), filtro_(filtro) {}
    QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem& opcao, const QModelIndex& indice) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(pai, opcao, indice);
        editor->installEventFilter(filtro_);
        return editor;
    }

private:
    QObject* filtro_;
};

} // namespace

Tfrmcons_contas_pagar::Tfrmcons_contas_pagar(QWidget* parent) : ui::Screen(QStringLiteral("frmcons_contas_pagar"), parent)
{
    setWindowTitle(QStringLiteral("Consulta das Contas a Pagar..:"));
    auto* raiz = new QVBoxLayout(this);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    DBGrid1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                             | QAbstractItemView::EditKeyPressed);
    modelo = new QStandardItemModel(0, 10, DBGrid1);
    modelo->setHorizontalHeaderLabels({"Doc", "Número", "Parc.", "Razão Social / Nome do Fornecedor", "Emissão",
                                       "Vencimento", "Valor", "Saldo", "R$ Cheque", "Variação (+ / -)"});
    DBGrid1->setModel(modelo);
    for (const auto& [coluna, largura] : {std::pair{Doc, 40}, {Numero, 75}, {Parcela, 45}, {Fornecedor, 290},
                                          {Emissao, 85}, {Vencimento, 85}, {Valor, 95}, {Saldo, 95},
                                          {ValorCheque, 95}, {Variacao, 110}})
        DBGrid1->setColumnWidth(coluna, largura);
    raiz->addWidget(DBGrid1, 1);
    auto* botoes = new QHBoxLayout;
    const auto botao = [this, botoes](const QString& texto, const char* nome) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nome));
        botoes->addWidget(b);
        return b;
    };
    cbnumero = new QCheckBox(QStringLiteral("Pesquisar pelo Nº do Título ( F2 )"), this);
    cbnumero->setObjectName(QStringLiteral("cbnumero"));
    cbnome = new QCheckBox(QStringLiteral("Pesquisar pelo Nome do Fornecedor ( F3 )"), this);
    cbnome->setObjectName(QStringLiteral("cbnome"));
    for (QCheckBox* caixa : {cbnumero, cbnome}) {
        caixa->setFocusPolicy(Qt::NoFocus);
        botoes->addWidget(caixa);
        connect(caixa, &QCheckBox::clicked, this, [this, caixa] { caixaMarcada(caixa); });
    }
    botoes->addStretch();
    btnvoltar = botao(QStringLiteral("Voltar"), "btnvoltar");
    btnsair = botao(QStringLiteral("Sair"), "btnsair");
    raiz->addLayout(botoes);
    resize(1180, 560);

    for (const auto& [tecla, caixa] : {std::pair{int(Qt::Key_F2), cbnumero}, std::pair{int(Qt::Key_F3), cbnome}})
        keys().addAction({tecla, Qt::NoModifier, [this, caixa = caixa] {
                              caixa->setChecked(!caixa->isChecked());
                              caixaMarcada(caixa);
                          }});
    // Enter in the list walks it (the screen's Enter would leave it).
    for (int tecla : {int(Qt::Key_Return), int(Qt::Key_Enter)})
        for (Qt::KeyboardModifiers m : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::KeypadModifier)})
            keys().addAction({tecla, m, [this] { avancar(); }, false, DBGrid1});
    DBGrid1->installEventFilter(this);
    // The cell editors pass their keys here too.
    DBGrid1->setItemDelegate(new EditorValorPagar(this, DBGrid1));
    connect(btnvoltar, &QPushButton::clicked, this, [this] { btnvoltarClick(); });
    connect(btnsair, &QPushButton::clicked, this, &QDialog::reject);
    ui::Screen::declareButtonRole(btnsair, ui::Screen::ButtonRole::ClosesWindow);
    connect(modelo, &QStandardItemModel::itemChanged, this, [this](QStandardItem* item) { alterado(item); });
    ler();
    // A column left of "R$ Cheque" is never current: the cursor moves right.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& atual) {
                if (atual.isValid() && atual.column() < ValorCheque)
                    DBGrid1->setCurrentIndex(modelo->index(atual.row(), atual.column() + 1));
            });
}

void Tfrmcons_contas_pagar::caixaMarcada(QCheckBox* caixa)
{
    if (caixa->isChecked())
        (caixa == cbnumero ? cbnome : cbnumero)->setChecked(false);
    DBGrid1->setFocus();
}

void Tfrmcons_contas_pagar::pesquisaDigitada(QChar tecla, bool porNumero)
{
    RotuloPesquisa = porNumero ? QStringLiteral("Digite o Número / Parcela do Título")
                               : QStringLiteral("Informe o Nome do Fornecedor");
    ModoPesquisa = QStringLiteral("n");
    TextoPesquisa = QString(tecla);
    (porNumero ? cbnumero : cbnome)->setChecked(false);
    bool confirmado = false;
    {
        RestaurarTelaAtiva restaurar{windowTitle()};
        confirmado = MostrarConsulta();
    }
    if (confirmado)
        porNumero ? pesquisarNumero(TextoPesquisa) : pesquisarNome(TextoPesquisa);
    TextoPesquisa.clear();
    activateWindow();
    DBGrid1->setFocus();
}

void Tfrmcons_contas_pagar::avancar()
{
    const QModelIndex atual = DBGrid1->currentIndex();
    // Moving the cursor commits an open editor.
    if (!atual.isValid())
        return;
    if (atual.column() < Variacao) {
        DBGrid1->setCurrentIndex(modelo->index(atual.row(), atual.column() + 1));
    } else if (atual.row() + 1 < modelo->rowCount()) {
        DBGrid1->setCurrentIndex(modelo->index(atual.row() + 1, ValorCheque));
    } else {
        // Past the last title: the typed value is kept first.
        DBGrid1->setCurrentIndex(modelo->index(atual.row(), ValorCheque));
        btnvoltar->setFocus();
    }
}

bool Tfrmcons_contas_pagar::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() != QEvent::KeyPress)
        return ui::Screen::eventFilter(objeto, evento);
    auto* k = static_cast<QKeyEvent*>(evento);
    const bool naGrade = objeto == DBGrid1;
    const bool noEditor = qobject_cast<QLineEdit*>(objeto) && objeto->parent() == DBGrid1->viewport();
    if (!naGrade && !noEditor)
        return ui::Screen::eventFilter(objeto, evento);
    if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier))
        return true;
    const QString texto = k->text();
    if (texto.size() != 1 || !texto[0].isPrint())
        return ui::Screen::eventFilter(objeto, evento); // Backspace, Tab, Enter, Esc, arrows
    const QChar c = texto[0];
    if (naGrade && cbnumero->isChecked() && (c.isDigit() || c == QLatin1Char('/'))) {
        pesquisaDigitada(c, true);
        return true;
    }
    if (naGrade && cbnome->isChecked() && (c.isLetter() || c == QLatin1Char('#'))) {
        pesquisaDigitada(c, false);
        return true;
    }
    if (c == QLatin1Char('.')) {
        // The decimal point as the comma the amounts are written with.
        QKeyEvent virgula(QEvent::KeyPress, Qt::Key_Comma, k->modifiers(), QStringLiteral(","));
        QApplication::sendEvent(objeto, &virgula);
        return true;
    }
    if (c.isDigit() || c == QLatin1Char(','))
        return ui::Screen::eventFilter(objeto, evento);
    QApplication::beep();
    return true;
}

void Tfrmcons_contas_pagar::ler()
{
    ajustando_ = true;
    modelo->removeRows(0, modelo->rowCount());
    chaves_.clear();
    db::Transaction tr(dm->Interbase, db::readCommitted());
    db::Query q(tr, QStringLiteral("SELECT P.DOCUMENTO, P.FORNECEDOR, P.NUMERO, P.SERIE, P.SEQ, P.EMISSAO, "
                                   "P.VENCIMENTO, P.VALOR, P.SALDO, F.NOME FROM PAGAR P LEFT JOIN FORNECEDOR F ON "
                                   "F.EMPRESA = P.EMPRESA AND F.CADASTRO = P.FORNECEDOR WHERE P.EMPRESA = :EMPRESA "
                                   "AND P.SALDO > 0 ORDER BY P.EMPRESA, F.NOME, P.FORNECEDOR, P.DOCUMENTO, P.NUMERO, "
                                   "P.SERIE, P.SEQ"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        chaves_ << ChaveTituloPagar{q.field("DOCUMENTO").asString(), q.field("FORNECEDOR").asInt(),
                                    q.field("NUMERO").asInt(), q.field("SERIE").asString(), q.field("SEQ").asInt()};
        QList<QStandardItem*> linha;
        for (const QString& texto : {q.field("DOCUMENTO").asString(), QString::number(q.field("NUMERO").asInt()),
                                     QString::number(q.field("SEQ").asInt()), q.field("NOME").asString(),
                                     dataPagar(q.field("EMISSAO").asDate()), dataPagar(q.field("VENCIMENTO").asDate()),
                                     os::formatNumber(q.field("VALOR").asDouble(), 2),
                                     os::formatNumber(q.field("SALDO").asDouble(), 2), os::formatNumber(0, 2),
                                     os::formatNumber(0, 2)}) {
            auto* item = new QStandardItem(texto);
            item->setEditable(false);
            linha << item;
        }
        for (int c : {int(Valor), int(Saldo), int(ValorCheque), int(Variacao)})
            linha[c]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        linha[ValorCheque]->setEditable(true);
        linha[Variacao]->setEditable(true);
        linha[Saldo]->setData(q.field("SALDO").asDouble(), Qt::UserRole);
        modelo->appendRow(linha);
    }
    tr.commit();
    ajustando_ = false;
    if (modelo->rowCount() > 0)
        DBGrid1->setCurrentIndex(modelo->index(0, ValorCheque));
}

int Tfrmcons_contas_pagar::titulos() const { return modelo->rowCount(); }

void Tfrmcons_contas_pagar::screenShown()
{
    // Nothing to pay: the lookup closes at once.
    if (modelo->rowCount() == 0)
        QTimer::singleShot(0, this, &QDialog::reject);
}

void Tfrmcons_contas_pagar::alterado(QStandardItem* item)
{
    if (ajustando_ || (item->column() != ValorCheque && item->column() != Variacao))
        return;
    ajustando_ = true;
    const int linha = item->row();
    // What does not read is told and the cell shows its value again.
    bool ok = false;
    const std::optional<double> lido =
        ui::readTypedNumber(item->text(), modelo->horizontalHeaderItem(item->column())->text(), &ok);
    const double valor = ok ? os::roundMoney(lido.value_or(0)) : item->data(Qt::UserRole).toDouble();
    item->setData(valor, Qt::UserRole);
    item->setText(os::formatNumber(valor, 2));
    if (ok && item->column() == ValorCheque) {
        const double saldo = modelo->item(linha, Saldo)->data(Qt::UserRole).toDouble();
        const double variacao = valor == 0 ? 0.0 : os::roundMoney(valor - saldo);
        modelo->item(linha, Variacao)->setData(variacao, Qt::UserRole);
        modelo->item(linha, Variacao)->setText(os::formatNumber(variacao, 2));
    }
    ajustando_ = false;
}

bool Tfrmcons_contas_pagar::pesquisarNumero(const QString& texto)
{
    // Number "/" instalment: the text before the first "/" and after it.
    const int barra = texto.indexOf(QLatin1Char('/'));
    bool okNumero = false;
    bool okParcela = false;
    const int numero = barra < 0 ? 0 : texto.left(barra).trimmed().toInt(&okNumero);
    const int parcela = barra < 0 ? 0 : texto.mid(barra + 1).trimmed().toInt(&okParcela);
    for (int i = 0; okNumero && okParcela && i < chaves_.size(); ++i)
        if (chaves_[i].numero == numero && chaves_[i].seq == parcela) {
            DBGrid1->setCurrentIndex(modelo->index(i, ValorCheque));
            return true;
        }
    MensagemAtencao(QStringLiteral("Título a Pagar não Encontrado. Verifique..."));
    return false;
}

bool Tfrmcons_contas_pagar::pesquisarNome(const QString& texto)
{
    for (int i = 0; i < modelo->rowCount() && !texto.isEmpty(); ++i)
        if (modelo->item(i, Fornecedor)->text().startsWith(texto, Qt::CaseSensitive)) {
            DBGrid1->setCurrentIndex(modelo->index(i, ValorCheque));
            return true;
        }
    MensagemAtencao(QStringLiteral("Nome do Fornecedor não Encontrado. Verifique..."));
    return false;
}

void Tfrmcons_contas_pagar::btnvoltarClick()
{
    escolhidos_.clear();
    for (int i = 0; i < modelo->rowCount(); ++i) {
        const double valor = os::roundMoney(os::parseNumber(modelo->item(i, ValorCheque)->text()));
        if (valor <= 0)
            continue;
        TituloPagarCheque t;
        t.titulo = chaves_[i];
        t.saldo = modelo->item(i, Saldo)->data(Qt::UserRole).toDouble();
        t.valorCheque = valor;
        t.variacao = os::roundMoney(os::parseNumber(modelo->item(i, Variacao)->text()));
        escolhidos_ << t;
    }
    accept();
}

QList<TituloPagarCheque> ConsultarTitulosPagarCheque()
{
    Tfrmcons_contas_pagar consulta(QApplication::activeWindow());
    if (consulta.titulos() == 0)
        return {};
    if (consulta.exec() != QDialog::Accepted)
        return {};
    return consulta.escolhidos();
}
