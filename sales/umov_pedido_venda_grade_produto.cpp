/*
 * Shows one quantity field per size of a product's grid and hands the confirmed quantities back to
 * the screen that opened it. The constructor only builds the widgets; screenShown reads the size
 * names, marks in existe_ which sizes exist, and then calls limpar to load the stored quantities.
 * gravar works only after that read has set gradeLida_. Its outcome goes both to resultado and to
 * the globals QuantidadesGrade and TotalGrade, which are zeroed at each showing, so leaving by
 * Sair reports no quantities.
 */
#include "sales/umov_pedido_venda_grade_produto.h"
#include "platform/ui/screen.h"

#include "frames/formularios.h"
#include "platform/db/query.h"
#include "platform/os/numbers.h"
#include "services/globais.h"
#include "services/globais_vendas.h"
#include "services/mensagens.h"
#include "services/udm.h"
#include "platform/ui/data_controls.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

Tfrmmov_pedido_venda_grade_produto::Tfrmmov_pedido_venda_grade_produto(const Entrada& entrada, QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_pedido_venda_grade_produto"), parent), entrada_(entrada)
{
    setWindowTitle(QStringLiteral("Grade do Produto..."));
    // Part of the screen that opened it: no access check of its own.
    setChecksAccess(false);
    auto* raiz = new QVBoxLayout(this);
    auto* topo = new QGridLayout;
    const auto somenteLeitura = [&](const QString& rotulo, const char* nome, int coluna) {
        topo->addWidget(new QLabel(rotulo, this), 0, coluna);
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nome));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        topo->addWidget(e, 1, coluna);
        return e;
    };
    edtreferencia = somenteLeitura(QStringLiteral("Referência"), "edtreferencia", 0);
    edtdescricao_produto = somenteLeitura(QStringLiteral("Descrição do Produto"), "edtdescricao_produto", 1);
    edtdescricao_cor = somenteLeitura(QStringLiteral("Descrição da Cor"), "edtdescricao_cor", 2);
    topo->setColumnStretch(1, 1);
    raiz->addLayout(topo);
    auto* grupo = new QGroupBox(QStringLiteral(" Grade do Produto "), this);
    auto* grade = new QGridLayout(grupo);
    for (int n = 0; n < TamanhosGrade; ++n) {
        // Sizes fill two bands of eight, each band taking a caption row and a field row. For n = 9
        // the caption goes to row 2, column 1, and its field to row 3, column 1.
        const int linha = n < 8 ? 0 : 2, coluna = n < 8 ? n : n - 8;
        lbltamanho[n] = new QLabel(grupo);
        lbltamanho[n]->setAlignment(Qt::AlignRight);
        edtquantidade[n] = new QLineEdit(QStringLiteral("0"), grupo);
        // The names count from 1 with two digits: n = 0 becomes edtquantidade_tamanho_grade_01, in
        // step with the TAMANHO_01 column read in screenShown.
        edtquantidade[n]->setObjectName(QStringLiteral("edtquantidade_tamanho_grade_%1").arg(n + 1, 2, 10, QLatin1Char('0')));
        edtquantidade[n]->setAlignment(Qt::AlignRight);
        edtquantidade[n]->setMaximumWidth(80);
        // The size's label names the quantity where it is refused.
        lbltamanho[n]->setBuddy(edtquantidade[n]);
        ui::takesTypedNumber(edtquantidade[n]);
        grade->addWidget(lbltamanho[n], linha, coluna);
        grade->addWidget(edtquantidade[n], linha + 1, coluna);
    }
    raiz->addWidget(grupo);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    btngravar = new QPushButton(QStringLiteral("&Gravar"), this);
    btnlimpar = new QPushButton(QStringLiteral("&Limpar"), this);
    btnSair = new QPushButton(QStringLiteral("&Sair"), this);
    for (QPushButton* b : {btngravar, btnlimpar, btnSair})
        botoes->addWidget(b);
    raiz->addLayout(botoes);
    declareAction(QStringLiteral("gravar"), {[this](ui::Trigger) { gravar(); }, btngravar, Qt::Key_F10, true, true});
    declareAction(QStringLiteral("limpar"), {[this](ui::Trigger) { limpar(); }, btnlimpar, Qt::Key_F5, true, true});
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    keys().addAction({Qt::Key_F2, Qt::NoModifier,
                      [this] {
                          AbrirFormulario(QStringLiteral("Tfrmcons_historico_cliente"), nullptr, true);
                          // The active title is a global, so it is set back to this window once
                          // the history screen returns.
                          TituloTelaAtiva = windowTitle();
                      },
                      false, {}});
    resize(760, 260);
}

void Tfrmmov_pedido_venda_grade_produto::screenShown()
{
    QuantidadesGrade.fill(0);
    TotalGrade = 0;
    resultado.reset();
    db::Transaction tr(dm->Interbase, db::readCommitted());
    tr.start();
    db::Query q(tr, QStringLiteral("SELECT * FROM GRADE_PRODUTO WHERE EMPRESA = :E AND CADASTRO = :C"));
    q.setInt(QStringLiteral("E"), EmpresaAtual);
    q.setInt(QStringLiteral("C"), entrada_.grade);
    q.open();
    if (q.isEmpty()) {
        MensagemAtencao(QStringLiteral("O Produto ") + entrada_.referencia + QLatin1Char(' ') + entrada_.descricaoProduto +
                        QStringLiteral(" não possuí nenhuma Grade Cadastrada. Verifique..."));
        // The close is queued until control returns to the event loop, because the dialog is still
        // being shown here. gradeLida_ stays false, so gravar does nothing in the meantime.
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    for (int n = 0; n < TamanhosGrade; ++n) {
        const QString nome = q.field(QStringLiteral("TAMANHO_%1").arg(n + 1, 2, 10, QLatin1Char('0'))).asString().trimmed();
        lbltamanho[n]->setText(nome);
        // A size whose name is blank after trimming does not exist for this product; limpar
        // disables its field and gravar passes the mark on for the confirmation.
        existe_[n] = !nome.isEmpty();
    }
    gradeLida_ = true;
    limpar();
}

// Puts back what is stored, not zeros: typed quantities are replaced by those of the saved item,
// or by 0 when there is no such item or it now holds another product.
void Tfrmmov_pedido_venda_grade_produto::limpar()
{
    edtreferencia->setText(entrada_.referencia);
    edtdescricao_produto->setText(entrada_.descricaoProduto);
    edtdescricao_cor->setText(entrada_.descricaoCor);
    QuantidadesTamanho guardadas{};
    // The stored item shows its sizes only while it still has this product.
    db::Transaction tr(dm->Interbase, db::readCommitted());
    tr.start();
    if (const auto item = LerItemPedidoFaccao(tr, EmpresaAtual, entrada_.numero, entrada_.seq);
        item && item->produto == entrada_.produto)
        guardadas = item->tamanhos;
    tr.commit();
    for (int n = 0; n < TamanhosGrade; ++n) {
        edtquantidade[n]->setEnabled(existe_[n]);
        edtquantidade[n]->setText(os::formatNumber(guardadas[n], 3));
    }
    edtquantidade[0]->setFocus();
    edtquantidade[0]->selectAll();
}

void Tfrmmov_pedido_venda_grade_produto::gravar()
{
    if (!gradeLida_)
        return;
    QuantidadesTamanho digitadas{};
    // Disabled fields are read too; existe_ goes along so that the confirmation knows which sizes
    // are real.
    for (int n = 0; n < TamanhosGrade; ++n)
        digitadas[n] = ui::typedNumber(edtquantidade[n]);
    resultado = ConfirmarGradeTamanhos(digitadas, existe_);
    if (!resultado) {
        MensagemAtencao(MensagemGradeSemTamanho);
        edtquantidade[0]->setFocus();
        return;
    }
    // The globals are filled before accept, so the caller finds them ready when the dialog
    // returns.
    QuantidadesGrade = resultado->quantidades;
    TotalGrade = resultado->total;
    accept();
}
