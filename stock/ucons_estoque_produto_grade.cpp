#include "stock/ucons_estoque_produto_grade.h"
#include "platform/ui/screen.h"

#include "frames/cadastros.h"

#include "frames/formularios.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/udm.h"
#include "stock/campos_estoque.h"
#include "stock/regras_estoque.h"
#include "platform/db/transaction.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString tituloGrade = QStringLiteral("Consulta do Estoque dos Produtos por Tamanho e Cor...");
}

Tfrmcons_estoque_produto_grade::Tfrmcons_estoque_produto_grade(QWidget* parent)
    : ui::Screen(QStringLiteral("frmcons_estoque_produto_grade"), parent)
{
    setWindowTitle(tituloGrade);
    AbrirParametrosEmpresa();
    auto* raiz = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto* linha = new QHBoxLayout;
    edtreferencia = new QLineEdit(this);
    edtreferencia->setObjectName(QStringLiteral("edtreferencia"));
    edtreferencia->setAlignment(Qt::AlignRight);
    edtreferencia->setMaximumWidth(140);
    auto* botao = new QToolButton(this);
    botao->setText(QStringLiteral("..."));
    botao->setFocusPolicy(Qt::NoFocus);
    edtdescricao_produto = new QLineEdit(this);
    edtdescricao_produto->setEnabled(false);
    linha->addWidget(edtreferencia);
    linha->addWidget(botao);
    linha->addWidget(edtdescricao_produto, 1);
    form->addRow(QStringLiteral("Referência"), linha);
    raiz->addLayout(form);
    DBGrid1 = new QTableWidget(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setColumnCount(TamanhosGrade + 2);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setColumnWidth(0, 122);
    for (int i = 1; i <= TamanhosGrade; ++i)
        DBGrid1->setColumnWidth(i, 34);
    raiz->addWidget(DBGrid1, 1);
    auto* rodape = new QHBoxLayout;
    rodape->addStretch();
    rodape->addWidget(new QLabel(QStringLiteral("T.O.T.A.L. ==>"), this));
    edttotal = new QLineEdit(this);
    edttotal->setReadOnly(true);
    edttotal->setFocusPolicy(Qt::NoFocus);
    edttotal->setAlignment(Qt::AlignRight);
    edttotal->setMaximumWidth(120);
    rodape->addWidget(edttotal);
    raiz->addLayout(rodape);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    btnlimpar = new QPushButton(QStringLiteral("&Limpar"), this);
    btnSair = new QPushButton(QStringLiteral("&Sair"), this);
    botoes->addWidget(btnlimpar);
    botoes->addWidget(btnSair);
    raiz->addLayout(botoes);
    resize(820, 420);
    mostrar({});
    connect(btnlimpar, &QPushButton::clicked, this, [this] { btnlimparClick(); });
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    connect(botao, &QToolButton::clicked, this, [this] { edtreferenciaButtonClick(); });
    edtreferencia->installEventFilter(this);
    keys().addAction({Qt::Key_F5, Qt::NoModifier, [this] { btnlimpar->setFocus(); btnlimparClick(); }, true, nullptr});
    keys().addAction({Qt::Key_F2, Qt::NoModifier, [this] { AbrirHistoricoCliente(windowTitle()); }, true, nullptr});
    keys().addAction({Qt::Key_F4, Qt::NoModifier, [this] { edtreferenciaButtonClick(); }, false, edtreferencia});
    keys().addAction({Qt::Key_F3, Qt::NoModifier,
                      [this] {
                          RestaurarTelaAtiva r{windowTitle()};
                          AbrirFormulario(QStringLiteral("Tfrmcad_produto"), nullptr, true);
                      },
                      false, edtreferencia});
}

bool Tfrmcons_estoque_produto_grade::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == edtreferencia && evento->type() == QEvent::FocusOut)
        edtreferenciaExit();
    if (objeto == edtreferencia && evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        if (!k->text().isEmpty() && k->text().at(0).isLower()) {
            edtreferencia->insert(k->text().toUpper());
            return true;
        }
    }
    return ui::Screen::eventFilter(objeto, evento);
}

void Tfrmcons_estoque_produto_grade::btnlimparClick()
{
    edtreferencia->clear();
    edtdescricao_produto->clear();
    mostrar({});
    edtreferencia->setFocus();
}

void Tfrmcons_estoque_produto_grade::mostrar(const GradeEstoque& g)
{
    QStringList titulos{QStringLiteral("Descrição Cor")};
    for (int i = 0; i < TamanhosGrade; ++i)
        titulos << (g.linhas.empty() && g.titulos[static_cast<size_t>(i)].isEmpty()
                        ? QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'))
                        : g.titulos[static_cast<size_t>(i)]);
    titulos << QStringLiteral("Saldo");
    DBGrid1->setHorizontalHeaderLabels(titulos);
    DBGrid1->setRowCount(static_cast<int>(g.linhas.size()));
    for (int r = 0; r < static_cast<int>(g.linhas.size()); ++r) {
        const LinhaGradeEstoque& l = g.linhas[static_cast<size_t>(r)];
        DBGrid1->setItem(r, 0, new QTableWidgetItem(l.descricaoCor));
        for (int i = 0; i < TamanhosGrade; ++i) {
            auto* item = new QTableWidgetItem(l.tamanhos[static_cast<size_t>(i)]);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            DBGrid1->setItem(r, i + 1, item);
        }
        auto* saldo = new QTableWidgetItem(QString::number(l.saldoCor));
        saldo->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        DBGrid1->setItem(r, TamanhosGrade + 1, saldo);
    }
    edttotal->setText(g.linhas.empty() ? QString()
                                       : QLocale(QLocale::Portuguese, QLocale::Brazil).toString(double(g.saldoTotal), 'f', 2));
}

void Tfrmcons_estoque_produto_grade::edtreferenciaExit()
{
    const QString texto = edtreferencia->text().trimmed();
    if (texto.isEmpty()) {
        edtdescricao_produto->clear();
        mostrar({});
        return;
    }
    db::Transaction tr(dm->Interbase);
    const ItemIdentificado item =
        IdentificarItemMovimento(tr, EmpresaAtual, ModoIdentificacao::Referencia, texto, TipoItemExigido::Produto);
    GradeEstoque g;
    if (item.aceito)
        g = LerGradeEstoque(tr, EmpresaAtual, item.produto);
    tr.commit();
    if (!item.aceito) {
        edtdescricao_produto->clear();
        mostrar({});
        // A reference or code not on file is refused where it was typed (F3
        // registers the product); one that names an item it does not take is
        // told and emptied.
        if (!item.encontrado) {
            CodigoDigitadoNoCampo(edtreferencia, edtdescricao_produto, QStringLiteral("Referência"), std::nullopt);
            return;
        }
        MensagemAtencao(item.mensagem);
        edtreferencia->clear();
        return;
    }
    edtreferencia->setText(item.referencia.isEmpty() ? QString::number(item.produto) : item.referencia);
    edtdescricao_produto->setText(item.descricao);
    mostrar(g);
}

void Tfrmcons_estoque_produto_grade::edtreferenciaButtonClick()
{
    const QString codigo = PesquisarProdutoPelaDescricao(windowTitle(), edtdescricao_produto->text());
    if (codigo.isEmpty())
        return;
    db::Transaction tr(dm->Interbase);
    // Chosen in the lookup only an inactive product is refused; the kind is
    // checked when the reference field is left.
    const ItemIdentificado item = LerItemMovimento(tr, EmpresaAtual, codigo.toInt(), TipoItemExigido::Qualquer);
    tr.commit();
    if (item.encontrado && !item.aceito)
        MensagemAtencao(QStringLiteral("O Item  %1  está inativo.").arg(item.descricao));
    edtreferencia->setText(item.aceito ? (item.referencia.isEmpty() ? codigo : item.referencia) : QString());
    edtdescricao_produto->setText(item.aceito ? item.descricao : QString());
    edtreferencia->setFocus();
}
