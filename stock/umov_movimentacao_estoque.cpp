#include "stock/umov_movimentacao_estoque.h"
#include "platform/ui/screen.h"

#include "frames/formularios.h"
#include "frames/uprogresso.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/relogio.h"
#include "services/trabalho_parcial.h"
#include "services/udm.h"
#include "stock/campos_estoque.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QLocale br(QLocale::Portuguese, QLocale::Brazil);

QTableWidget* gradeLeitura(QWidget* pai, const QStringList& titulos)
{
    auto* g = new QTableWidget(pai);
    g->setObjectName(QStringLiteral("dbmovimentacao_estoque"));
    g->setColumnCount(static_cast<int>(titulos.size()));
    g->setHorizontalHeaderLabels(titulos);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->verticalHeader()->hide();
    g->setAlternatingRowColors(true);
    g->setStyleSheet(QStringLiteral("QTableWidget { alternate-background-color: #C0C0C0; }"));
    return g;
}

QTableWidgetItem* numero(double v)
{
    auto* i = new QTableWidgetItem(br.toString(v, 'f', 3));
    i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return i;
}

QHBoxLayout* botoes(std::initializer_list<QPushButton*> lista)
{
    auto* l = new QHBoxLayout;
    l->addStretch();
    for (QPushButton* b : lista)
        l->addWidget(b);
    return l;
}

} // namespace

// ---- The ledger of one item -------------------------------------------------------------

Tfrmmov_movimentacao_estoque::Tfrmmov_movimentacao_estoque(QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_movimentacao_estoque"), parent)
{
    setWindowTitle(QStringLiteral("Movimentação do Estoque..."));
    AbrirParametrosEmpresa();
    auto* raiz = new QVBoxLayout(this);
    auto* linha = new QHBoxLayout;
    edtcadastro = new QLineEdit(this);
    edtcadastro->setObjectName(QStringLiteral("edtcadastro"));
    edtcadastro->setMaximumWidth(90);
    edtdescricao = new QLineEdit(this);
    edtdescricao->setEnabled(false);
    edtunidade = new QLineEdit(this);
    edtunidade->setEnabled(false);
    edtunidade->setMaximumWidth(40);
    auto* botao = new QToolButton(this);
    botao->setText(QStringLiteral("..."));
    botao->setFocusPolicy(Qt::NoFocus);
    linha->addWidget(edtcadastro);
    linha->addWidget(botao);
    linha->addWidget(edtdescricao, 1);
    linha->addWidget(edtunidade);
    // The speed buttons of F7, F9 and F8.
    const auto rapido = [&](QToolButton*& b, const char* nome, const char* texto, const char* dica) {
        b = new QToolButton(this);
        b->setObjectName(QLatin1String(nome));
        b->setText(QString::fromUtf8(texto));
        b->setToolTip(QString::fromUtf8(dica));
        b->setFocusPolicy(Qt::NoFocus);
        linha->addWidget(b);
    };
    rapido(btnAnterior, "btnAnterior", "<", "Vai para o registro anterior");
    rapido(btnProcurar, "btnProcurar", "?", "Abre tela de consulta");
    rapido(btnProximo, "btnProximo", ">", "Vai para o próximo registro");
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Código"), linha);
    raiz->addLayout(form);
    dbmovimentacao_estoque = gradeLeitura(
        this, {QStringLiteral("Data"), QStringLiteral("Histórico"), QStringLiteral("Entrada\nQuantidade"),
               QStringLiteral("Entrada\nCusto Unitário"), QStringLiteral("Entrada\nCusto Total"),
               QStringLiteral("Saida\nQuantidade"), QStringLiteral("Saida\nCusto Unitário"),
               QStringLiteral("Saida\nCusto Total"), QStringLiteral("Saldo\nQuantidade"),
               QStringLiteral("Saldo\nCusto Unitário"), QStringLiteral("Saldo\nCusto Total")});
    dbmovimentacao_estoque->setColumnWidth(0, 120);
    dbmovimentacao_estoque->setColumnWidth(1, 260);
    raiz->addWidget(dbmovimentacao_estoque, 1);
    btnlimpar = new QPushButton(QStringLiteral("&Limpar"), this);
    btnSair = new QPushButton(QStringLiteral("&Sair"), this);
    raiz->addLayout(botoes({btnlimpar, btnSair}));
    resize(1300, 600);
    connect(btnlimpar, &QPushButton::clicked, this, [this] {
        edtcadastro->clear();
        carregar(0);
        edtcadastro->setFocus();
    });
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    connect(botao, &QToolButton::clicked, this, [this] { pesquisar(); });
    connect(btnAnterior, &QToolButton::clicked, this, [this] { passo(QStringLiteral("<"), true); });
    connect(btnProximo, &QToolButton::clicked, this, [this] { passo(QStringLiteral(">"), false); });
    connect(btnProcurar, &QToolButton::clicked, this, [this] { passo(QStringLiteral("<="), true); });
    keys().addAction({Qt::Key_F2, Qt::NoModifier, [this] { AbrirHistoricoCliente(windowTitle()); }, false, {}});
    edtcadastro->installEventFilter(this);
    keys().addAction({Qt::Key_F4, Qt::NoModifier, [this] { pesquisar(); }, false, edtcadastro});
    keys().addAction({Qt::Key_F7, Qt::NoModifier, [this] { passo(QStringLiteral("<"), true); }, false, edtcadastro});
    keys().addAction({Qt::Key_F8, Qt::NoModifier, [this] { passo(QStringLiteral(">"), false); }, false, edtcadastro});
    keys().addAction({Qt::Key_F9, Qt::NoModifier, [this] { passo(QStringLiteral("<="), true); }, false, edtcadastro});
    keys().addAction({Qt::Key_F3, Qt::NoModifier,
                      [this] {
                          CodigoSelecionado = (QStringLiteral("0") + edtcadastro->text().trimmed()).toInt();
                          RestaurarTelaAtiva r{windowTitle()};
                          AbrirFormulario(QStringLiteral("Tfrmcad_materia_prima"), nullptr, true);
                      },
                      false, edtcadastro});
}

void Tfrmmov_movimentacao_estoque::screenShown()
{
    // The item is chosen first; choosing none closes the screen.
    if (!pesquisar())
        QTimer::singleShot(0, this, &QWidget::close);
}

bool Tfrmmov_movimentacao_estoque::pesquisar()
{
    const QString codigo = PesquisarMaterialGrade(windowTitle());
    if (codigo.isEmpty())
        return false;
    carregar(codigo.toInt());
    edtcadastro->setFocus();
    edtcadastro->selectAll();
    return true;
}

bool Tfrmmov_movimentacao_estoque::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == edtcadastro && evento->type() == QEvent::FocusOut && isVisible())
        carregar((QStringLiteral("0") + edtcadastro->text().trimmed()).toInt());
    return ui::Screen::eventFilter(objeto, evento);
}

void Tfrmmov_movimentacao_estoque::carregar(int codigo)
{
    db::Transaction tr(dm->Interbase);
    db::Query p(tr, QStringLiteral("SELECT DESCRICAO, UNIDADE FROM PRODUTO WHERE EMPRESA = :EMPRESA AND CADASTRO = :C"));
    p.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    p.setInt(QStringLiteral("C"), codigo);
    p.open();
    const bool existe = !p.isEmpty();
    edtcadastro->setText(existe ? QString::number(codigo) : edtcadastro->text());
    edtdescricao->setText(existe ? p.field(0).asString() : QString());
    edtunidade->setText(existe ? p.field(1).asString() : QString());
    db::Query m(tr, QStringLiteral("SELECT DATA, HISTORICO, ENTRADA, ENTRADA_CUSTO, ENTRADA_TOTAL, SAIDA, SAIDA_CUSTO, "
                                   "SAIDA_TOTAL, SALDO, SALDO_CUSTO, SALDO_TOTAL FROM MOVIMENTACAO_ESTOQUE WHERE "
                                   "EMPRESA = :EMPRESA AND PRODUTO = :P ORDER BY DATA DESC, NUMERO DESC"));
    m.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    m.setInt(QStringLiteral("P"), existe ? codigo : 0);
    m.open();
    dbmovimentacao_estoque->setRowCount(0);
    for (m.first(); !m.eof(); m.next()) {
        const int r = dbmovimentacao_estoque->rowCount();
        dbmovimentacao_estoque->insertRow(r);
        dbmovimentacao_estoque->setItem(
            r, 0, new QTableWidgetItem(m.field(0).asDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"))));
        dbmovimentacao_estoque->setItem(r, 1, new QTableWidgetItem(m.field(1).asString()));
        for (int c = 2; c <= 10; ++c)
            dbmovimentacao_estoque->setItem(r, c, numero(m.field(c).asDouble()));
    }
    tr.commit();
}

void Tfrmmov_movimentacao_estoque::passo(const QString& comparacao, bool decrescente)
{
    // The comparison is one of the three the keys pass, never typed text.
    db::Transaction tr(dm->Interbase);
    db::Query q(tr, QStringLiteral("SELECT FIRST 1 CADASTRO FROM PRODUTO WHERE EMPRESA = :EMPRESA AND CADASTRO %1 :C "
                                   "ORDER BY CADASTRO%2")
                        .arg(comparacao, decrescente ? QStringLiteral(" DESC") : QString()));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("C"), (QStringLiteral("0") + edtcadastro->text().trimmed()).toInt());
    q.open();
    const int c = q.isEmpty() ? 0 : q.field(0).asInt();
    tr.commit();
    if (c > 0) {
        carregar(c);
        edtcadastro->setFocus();
        edtcadastro->selectAll();
    }
}

// ---- The check ----------------------------------------------------------------------

Tfrmmov_movimentacao_estoque_conferencia::Tfrmmov_movimentacao_estoque_conferencia(QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_movimentacao_estoque_conferencia"), parent)
{
    setWindowTitle(QStringLiteral("Movimentação do Estoque (Conferência)..."));
    AbrirParametrosEmpresa();
    auto* raiz = new QVBoxLayout(this);
    dbmovimentacao_estoque =
        gradeLeitura(this, {QStringLiteral("Produto"), QStringLiteral("Descrição do Produto"),
                            QStringLiteral("Saldo Produto"), QStringLiteral("Saldo Moviment.")});
    dbmovimentacao_estoque->setColumnWidth(1, 420);
    raiz->addWidget(dbmovimentacao_estoque, 1);
    btnfiltrar = new QPushButton(QStringLiteral("&Filtrar"), this);
    btngravar = new QPushButton(QStringLiteral("&Gravar"), this);
    btnlimpar = new QPushButton(QStringLiteral("&Limpar"), this);
    btnSair = new QPushButton(QStringLiteral("&Sair"), this);
    raiz->addLayout(botoes({btnfiltrar, btngravar, btnlimpar, btnSair}));
    resize(800, 500);
    connect(btnfiltrar, &QPushButton::clicked, this, [this] { btnfiltrarClick(); });
    connect(btngravar, &QPushButton::clicked, this, [this] { btngravarClick(); });
    connect(btnlimpar, &QPushButton::clicked, this, [this] { btnlimparClick(); });
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    keys().addAction({Qt::Key_F2, Qt::NoModifier, [this] { AbrirHistoricoCliente(windowTitle()); }, false, {}});
}

void Tfrmmov_movimentacao_estoque_conferencia::mostrar()
{
    dbmovimentacao_estoque->setRowCount(static_cast<int>(lista_.size()));
    for (int r = 0; r < static_cast<int>(lista_.size()); ++r) {
        const InconsistenciaEstoque& i = lista_[static_cast<size_t>(r)];
        dbmovimentacao_estoque->setItem(r, 0, new QTableWidgetItem(QString::number(i.produto)));
        dbmovimentacao_estoque->setItem(r, 1, new QTableWidgetItem(i.descricao));
        dbmovimentacao_estoque->setItem(r, 2, numero(i.saldoProduto));
        dbmovimentacao_estoque->setItem(r, 3, numero(i.saldoMovimentacao));
    }
}

void Tfrmmov_movimentacao_estoque_conferencia::btnlimparClick()
{
    lista_.clear();
    mostrar();
    btnfiltrar->setFocus();
}

void Tfrmmov_movimentacao_estoque_conferencia::btnfiltrarClick()
{
    AbrirBarraProgresso(0, QStringLiteral("Filtrando os Produtos. Aguarde..."), true);
    ExecutarFechandoBarraProgresso([&] {
        db::Transaction tr(dm->Interbase);
        lista_ = FiltrarInconsistenciasEstoque(tr, EmpresaAtual);
        tr.commit();
    });
    mostrar();
    dbmovimentacao_estoque->setFocus();
    if (lista_.empty())
        MensagemAtencao(QStringLiteral("Nenhum registro inconsistente localizado."));
    btngravar->setFocus();
}

void Tfrmmov_movimentacao_estoque_conferencia::btngravarClick()
{
    if (lista_.empty()) {
        MensagemAtencao(QStringLiteral("Nenhum registro inconsistente localizado."));
        btnSair->setFocus();
        return;
    }
    if (Confirmar(QStringLiteral("Corrigir o estoque dos produtos listados?"))) {
        // Each item is corrected in a transaction of its own: a stop keeps the
        // items corrected before it and lists the rest, to be corrected again.
        std::vector<bool> corrigido(lista_.size(), false);
        const std::optional<ParadaPorLinha> parada =
            ExecutarPorLinha(static_cast<int>(lista_.size()), [&](int n) {
                CorrigirMovimentacaoEstoque(dm->Interbase, EmpresaAtual, {lista_[static_cast<size_t>(n)]},
                                            HojeEstacao());
                corrigido[static_cast<size_t>(n)] = true;
            });
        if (parada) {
            const auto feitos = std::count(corrigido.begin(), corrigido.end(), true);
            MensagemAtencao(MensagemParadaPorLinha(
                feitos == 0 ? QStringLiteral("Nenhum produto foi corrigido")
                            : QStringLiteral("%1 produto(s) corrigido(s) e retirado(s) da lista").arg(feitos),
                QStringLiteral("a correção parou no Produto %1").arg(lista_[static_cast<size_t>(parada->linha)].produto),
                parada->motivo,
                QStringLiteral("Esse produto e os seguintes não foram corrigidos e continuam na lista."),
                QStringLiteral("corrigir os restantes")));
            for (size_t n = lista_.size(); n-- > 0;)
                if (corrigido[n])
                    lista_.erase(lista_.begin() + static_cast<std::ptrdiff_t>(n));
            mostrar();
            btngravar->setFocus();
            return;
        }
        MensagemAtencao(QStringLiteral("Registro corrigidos com sucesso."));
        btnlimparClick();
    }
    btnSair->setFocus();
}
