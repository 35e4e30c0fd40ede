#include "frames/historico_titulos_tela.h"
#include "platform/ui/screen.h"

#include "frames/campos_dialogo.h"
#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/uconsulta.h"
#include "services/erros.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/udm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The box order on the screen and the key each one searches by.
const ModoHistorico ModosDasCaixas[] = {ModoHistorico::Nome,    ModoHistorico::NumeroParcela, ModoHistorico::Emissao,
                                        ModoHistorico::Vencimento, ModoHistorico::Valor,      ModoHistorico::Referencia};

} // namespace

TfrmHistoricoTitulos::TfrmHistoricoTitulos(const QString& nomeFormulario, DeclaracaoHistoricoTitulos declaracao,
                                           QWidget* parent)
    : ui::Screen(nomeFormulario, parent), decl_(std::move(declaracao))
{
    setWindowTitle(decl_.titulo);
    TituloTelaAtiva = windowTitle();
    auto* raiz = new QVBoxLayout(this);
    grade = new QTableWidget(this);
    grade->setObjectName(QStringLiteral("grade"));
    grade->setColumnCount(decl_.colunas.size());
    grade->setHorizontalHeaderLabels(decl_.colunas);
    for (int i = 0; i < decl_.larguras.size() && i < decl_.colunas.size(); ++i)
        grade->setColumnWidth(i, decl_.larguras[i]);
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->verticalHeader()->setVisible(false);
    grade->setMinimumSize(1000, 380);
    raiz->addWidget(grade);
    auto* estados = new QHBoxLayout;
    rbpendentes = new QRadioButton(QStringLiteral("( F8 ) Exibir Somente os Pendentes"), this);
    rbpagos = new QRadioButton(QStringLiteral("( F9 ) Exibir Somente os Já Pagos"), this);
    rbtodos = new QRadioButton(QStringLiteral("( F10 ) Exibir todos os Títulos"), this);
    for (QRadioButton* rb : {rbpendentes, rbpagos, rbtodos}) {
        QFont f = rb->font();
        f.setBold(true);
        rb->setFont(f);
        estados->addWidget(rb);
        connect(rb, &QRadioButton::clicked, this, [this] { pesquisar(); });
    }
    rbpendentes->setChecked(true);
    raiz->addLayout(estados);
    // The state under the mouse pointer is drawn in blue; the form and the
    // grid draw all three in black again.
    for (QWidget* w : {static_cast<QWidget*>(rbpendentes), static_cast<QWidget*>(rbpagos),
                       static_cast<QWidget*>(rbtodos), grade->viewport()})
        w->installEventFilter(this);
    destacarEstado(nullptr);
    auto* modos = new QGridLayout;
    const QString textos[] = {decl_.caixaNome,
                              QStringLiteral("Consultar pelo Número/Parcela ( F3 )"),
                              QStringLiteral("Consultar pela Data da Emissão ( F4 )"),
                              QStringLiteral("Consultar pela Data do Vencimento ( F5 )"),
                              QStringLiteral("Consultar pelo Valor do Título ( F6 )"),
                              QStringLiteral("Consultar pela Referência do Título ( F7 )")};
    for (int i = 0; i < 6; ++i) {
        auto* cb = new QCheckBox(textos[i], this);
        cb->setStyleSheet(QStringLiteral("color: blue; font-weight: bold"));
        modos->addWidget(cb, i / 3, i % 3);
        connect(cb, &QCheckBox::clicked, this, [this, i] { modoClicado(i); });
        cbmodos << cb;
    }
    cbmodos[1]->setChecked(true);
    raiz->addLayout(modos);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    btnselecionar = new QPushButton(QStringLiteral("Selecionar"), this);
    btnselecionar->setObjectName(QStringLiteral("btnselecionar"));
    btnsair = new QPushButton(QStringLiteral("Sair"), this);
    btnsair->setObjectName(QStringLiteral("btnsair"));
    for (QPushButton* b : {btnselecionar, btnsair}) {
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    raiz->addLayout(botoes);
    connect(btnselecionar, &QPushButton::clicked, this, [this] { btnselecionarClick(); });
    connect(btnsair, &QPushButton::clicked, this, &QWidget::close);
    ui::Screen::declareButtonRole(btnsair, ui::Screen::ButtonRole::ClosesWindow);
    connect(grade, &QTableWidget::cellDoubleClicked, this, [this] { btnselecionarClick(); });
    grade->installEventFilter(this);
    installEventFilter(this);
    // Enter on the list opens the title (elsewhere it moves to the next field).
    AoEnterNoCampo(this, grade, [this] { btnselecionarClick(); });
}

void TfrmHistoricoTitulos::screenShown()
{
    AbrirParametrosEmpresa();
    texto_.clear();
    crescente_ = true;
    pesquisar();
    grade->setFocus();
}

ModoHistorico TfrmHistoricoTitulos::modo() const
{
    for (int i = 0; i < cbmodos.size(); ++i)
        if (cbmodos[i]->isChecked())
            return ModosDasCaixas[i];
    return ModoHistorico::NumeroParcela;
}

SituacaoHistorico TfrmHistoricoTitulos::situacao() const
{
    return rbpagos->isChecked()  ? SituacaoHistorico::Pagos
           : rbtodos->isChecked() ? SituacaoHistorico::Todos
                                  : SituacaoHistorico::Pendentes;
}

void TfrmHistoricoTitulos::pesquisar()
{
    limite_ = JanelaHistorico;
    ler(-1);
}

void TfrmHistoricoTitulos::ler(int linhaAtual)
{
    recarregando_ = true;
    grade->setUpdatesEnabled(false);
    try {
        linhas_ = lerHistorico(situacao(), modo(), texto_, crescente_, limite_);
    } catch (const std::exception& e) {
        // A text the database cannot compare.
        TraduzirErroBanco(e);
    }
    grade->setRowCount(linhas_.size());
    for (int i = 0; i < linhas_.size(); ++i) {
        const LinhaTelaHistorico& l = linhas_[i];
        for (int c = 0; c < grade->columnCount(); ++c) {
            auto* item = new QTableWidgetItem(c < l.textos.size() ? l.textos[c] : QString());
            if (l.cor.isValid())
                item->setForeground(l.cor);
            grade->setItem(i, c, item);
        }
    }
    grade->setUpdatesEnabled(true);
    // Both directions leave the row nearest to the value current.
    if (!linhas_.isEmpty())
        grade->setCurrentCell(linhaAtual >= 0 ? std::min<int>(linhaAtual, linhas_.size() - 1)
                              : crescente_  ? 0
                                            : linhas_.size() - 1,
                              0);
    recarregando_ = false;
}

void TfrmHistoricoTitulos::modoClicado(int indice)
{
    if (!cbmodos[indice]->isChecked()) {
        // Cleared: in force from the next reading.
        grade->setFocus();
        return;
    }
    for (int i = 0; i < cbmodos.size(); ++i)
        if (i != indice)
            cbmodos[i]->setChecked(false);
    crescente_ = true;
    const ModoHistorico m = ModosDasCaixas[indice];
    texto_ = m == ModoHistorico::Emissao || m == ModoHistorico::Vencimento ? QStringLiteral("01/01/0001")
             : m == ModoHistorico::Valor                                  ? QStringLiteral("0,00")
                                                                          : QString();
    pesquisar();
    grade->setFocus();
}

void TfrmHistoricoTitulos::iniciarPesquisa(QChar tecla)
{
    const ModoHistorico atual = modo();
    if (atual != ModoHistorico::Emissao && atual != ModoHistorico::Vencimento && atual != ModoHistorico::Valor
        && atual != ModoHistorico::Referencia) {
        if (tecla.isDigit()) {
            cbmodos[0]->setChecked(false);
            cbmodos[1]->setChecked(true);
        } else if (!cbmodos[0]->isChecked()) {
            cbmodos[0]->setChecked(true);
            modoClicado(0);
        }
    }
    const ModoHistorico m = modo();
    struct Prompt {
        ModoHistorico modo;
        const char* modoPesquisa;
        QString rotulo;
    };
    const Prompt prompts[] = {{ModoHistorico::Referencia, "n", QStringLiteral("Referência do Título")},
                              {ModoHistorico::Valor, "n", QStringLiteral("Valor do Título")},
                              {ModoHistorico::Vencimento, "d", QStringLiteral("Data do Vencimento")},
                              {ModoHistorico::Emissao, "d", QStringLiteral("Data da Emissão")},
                              {ModoHistorico::Nome, "n", decl_.rotuloNome},
                              {ModoHistorico::NumeroParcela, "n", QStringLiteral("Número / Parcela")}};
    for (const Prompt& p : prompts)
        if (p.modo == m) {
            ModoPesquisa = QString::fromUtf8(p.modoPesquisa);
            RotuloPesquisa = p.rotulo;
        }
    TextoPesquisa = QString(tecla);
    bool confirmado = false;
    {
        RestaurarTelaAtiva restaurar{windowTitle()};
        confirmado = MostrarConsulta();
    }
    // The keys come back to the list once the prompt has closed.
    activateWindow();
    grade->setFocus();
    if (!confirmado)
        return;
    const QString recusa = ValidarPesquisaHistorico(m, TextoPesquisa);
    if (!recusa.isEmpty()) {
        MensagemAtencao(recusa);
        return;
    }
    texto_ = TextoPesquisa;
    crescente_ = true;
    pesquisar();
}

void TfrmHistoricoTitulos::paginar(bool acima)
{
    if (recarregando_ || linhas_.isEmpty())
        return;
    const int linha = std::max(0, grade->currentRow());
    const bool cheia = linhas_.size() >= limite_;
    if (cheia && (acima ? !crescente_ && linha == 0 : crescente_ && linha == linhas_.size() - 1)) {
        // The far end of a full list: read on past it, the row beyond current.
        const int antes = linhas_.size();
        limite_ += JanelaHistorico;
        ler(crescente_ ? linha + 1 : -1);
        if (!crescente_ && linhas_.size() > antes)
            grade->setCurrentCell(static_cast<int>(linhas_.size()) - antes - 1, 0);
        return;
    }
    if (acima && crescente_ && linha == 0)
        crescente_ = false;
    else if (!acima && !crescente_ && linha == linhas_.size() - 1)
        crescente_ = true;
    else
        return;
    // The window from the current row's key; a contains search ends here.
    texto_ = ChavePesquisaHistorico(modo(), linhas_[linha].chave);
    pesquisar();
}

void TfrmHistoricoTitulos::btnselecionarClick()
{
    const int linha = grade->currentRow();
    if (linhas_.isEmpty() || linha < 0)
        return;
    RestaurarTelaAtiva restaurar{windowTitle()};
    abrirLinha(linha);
    activateWindow();
    grade->setFocus();
}

void TfrmHistoricoTitulos::destacarEstado(QRadioButton* sobMouse)
{
    for (QRadioButton* rb : {rbpendentes, rbpagos, rbtodos})
        rb->setStyleSheet(rb == sobMouse ? QStringLiteral("color: blue") : QStringLiteral("color: black"));
}

bool TfrmHistoricoTitulos::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::Enter || evento->type() == QEvent::MouseMove) {
        QRadioButton* sob = nullptr;
        for (QRadioButton* rb : {rbpendentes, rbpagos, rbtodos})
            if (objeto == rb)
                sob = rb;
        if (sob || objeto == this || objeto == grade->viewport())
            destacarEstado(sob);
    }
    if (evento->type() != QEvent::KeyPress)
        return ui::Screen::eventFilter(objeto, evento);
    auto* k = static_cast<QKeyEvent*>(evento);
    const int tecla = k->key();
    if (tecla >= Qt::Key_F2 && tecla <= Qt::Key_F7) {
        const int i = tecla - Qt::Key_F2;
        cbmodos[i]->setChecked(!cbmodos[i]->isChecked());
        modoClicado(i);
        return true;
    }
    if (tecla == Qt::Key_F8 || tecla == Qt::Key_F9 || tecla == Qt::Key_F10) {
        (tecla == Qt::Key_F8 ? rbpendentes : tecla == Qt::Key_F9 ? rbpagos : rbtodos)->setChecked(true);
        pesquisar();
        return true;
    }
    if (tecla == Qt::Key_Escape) {
        close();
        return true;
    }
    if (objeto == grade) {
        if (tecla == Qt::Key_Up && grade->currentRow() <= 0) {
            paginar(true);
            return true;
        }
        if (tecla == Qt::Key_Down && grade->currentRow() >= grade->rowCount() - 1) {
            paginar(false);
            return true;
        }
        if (tecla == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier))
            return true;
    }
    const QString texto = k->text();
    if (texto.size() == 1 && (texto[0].isLetterOrNumber() || texto[0] == QLatin1Char('*'))) {
        iniciarPesquisa(texto[0]);
        return true;
    }
    return ui::Screen::eventFilter(objeto, evento);
}
