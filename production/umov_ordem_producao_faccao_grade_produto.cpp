#include "production/umov_ordem_producao_faccao_grade_produto.h"

#include "parties/campos_parte.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "platform/ui/dialogs.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/udm.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QStringList leituraGrade{QStringLiteral("read_committed"), QStringLiteral("rec_version"),
                               QStringLiteral("nowait")};

QLineEdit* somenteLeitura(QWidget* pai, QGridLayout* l, const QString& rotulo, const char* nome, int coluna)
{
    l->addWidget(new QLabel(rotulo, pai), 0, coluna);
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    QFont f = e->font();
    f.setBold(true);
    e->setFont(f);
    l->addWidget(e, 1, coluna);
    return e;
}

} // namespace

Tfrmmov_ordem_producao_faccao_grade_produto::Tfrmmov_ordem_producao_faccao_grade_produto(const PedidoGradeItem& pedido,
                                                                                         QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_ordem_producao_faccao_grade_produto"), parent), pedido_(pedido)
{
    setObjectName(QStringLiteral("frmmov_ordem_producao_faccao_grade_produto"));
    // Opened only for a record of a screen that passed its own check.
    setChecksAccess(false);
    setWindowTitle(QStringLiteral("Grade do Produto..."));
    AbrirParametrosEmpresa();
    auto* raiz = new QVBoxLayout(this);
    auto* topo = new QGridLayout;
    edtreferencia = somenteLeitura(this, topo, QStringLiteral("Referência"), "edtreferencia", 0);
    edtreferencia->setAlignment(Qt::AlignRight);
    edtreferencia->setMaximumWidth(140);
    edtdescricao_produto = somenteLeitura(this, topo, QStringLiteral("Descrição do Produto"), "edtdescricao_produto", 1);
    edtdescricao_cor = somenteLeitura(this, topo, QStringLiteral("Descrição da Cor"), "edtdescricao_cor", 2);
    topo->setColumnStretch(1, 2);
    topo->setColumnStretch(2, 1);
    raiz->addLayout(topo);
    auto* grupo = new QGroupBox(QStringLiteral(" Grade do Produto "), this);
    auto* grade = new QGridLayout(grupo);
    for (int n = 0; n < TamanhosGrade; ++n) {
        const auto k = static_cast<size_t>(n);
        const int linha = n < 8 ? 0 : 2, coluna = n < 8 ? n : n - 8;
        lbltamanho[k] = new QLabel(grupo);
        lbltamanho[k]->setAlignment(Qt::AlignCenter);
        auto* e = new QLineEdit(os::formatNumber(0, 3), grupo);
        e->setObjectName(ColunaTamanho(QStringLiteral("edtquantidade_tamanho_grade_"), n));
        e->setAlignment(Qt::AlignRight);
        e->setMaximumWidth(80);
        // Shown again as ",0.000" when left.
        connect(e, &QLineEdit::editingFinished, e,
                [e] { e->setText(os::formatNumber(os::parseNumber(e->text()), 3)); });
        edtquantidade_tamanho_grade[k] = e;
        grade->addWidget(lbltamanho[k], linha, coluna);
        grade->addWidget(e, linha + 1, coluna);
    }
    raiz->addWidget(grupo);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    btngravar = new QPushButton(QStringLiteral("&Gravar"), this);
    btngravar->setObjectName(QStringLiteral("btngravar"));
    btnlimpar = new QPushButton(QStringLiteral("&Limpar"), this);
    btnlimpar->setObjectName(QStringLiteral("btnlimpar"));
    btnSair = new QPushButton(QStringLiteral("&Sair"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    for (QPushButton* b : {btngravar, btnlimpar, btnSair})
        botoes->addWidget(b);
    raiz->addLayout(botoes);
    declareAction(QStringLiteral("gravar"),
                  {[this](ui::Trigger) { btngravarClick(); }, btngravar, Qt::Key_F10, false, true});
    declareAction(QStringLiteral("limpar"),
                  {[this](ui::Trigger) { btnlimparClick(); }, btnlimpar, Qt::Key_F5, false, true});
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
    TeclasAjudaHistoricoCliente(*this);
    resize(760, 250);
}

void Tfrmmov_ordem_producao_faccao_grade_produto::screenShown()
{
    TituloTelaAtiva = windowTitle();
    resposta.reset();
    db::Transaction tr(dm->Interbase, leituraGrade);
    grade_ = LerGradeTamanhos(tr, EmpresaAtual, pedido_.grade);
    tr.commit();
    if (!grade_) {
        MensagemAtencao(MensagemSemGrade(pedido_.referencia, pedido_.descricaoProduto));
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    for (int n = 0; n < TamanhosGrade; ++n)
        lbltamanho[static_cast<size_t>(n)]->setText(grade_->rotulos[static_cast<size_t>(n)]);
    btnlimparClick();
}

void Tfrmmov_ordem_producao_faccao_grade_produto::focarPrimeiro(int n)
{
    // A size outside the grid cannot take the focus: the first one shown does.
    for (int i = n; i < TamanhosGrade; ++i)
        if (QLineEdit* e = edtquantidade_tamanho_grade[static_cast<size_t>(i)]; e->isEnabled()) {
            e->setFocus();
            e->selectAll();
            return;
        }
    if (n > 0)
        focarPrimeiro(0);
}

void Tfrmmov_ordem_producao_faccao_grade_produto::btnlimparClick()
{
    if (!grade_)
        return;
    edtreferencia->setText(pedido_.referencia);
    edtdescricao_produto->setText(pedido_.descricaoProduto);
    edtdescricao_cor->setText(pedido_.descricaoCor);
    db::Transaction tr(dm->Interbase, leituraGrade);
    const QuantidadesTamanho iniciais =
        TamanhosIniciais(LerItemGrade(tr, pedido_.tabela, EmpresaAtual, pedido_.numero, pedido_.seq), pedido_.produto);
    tr.commit();
    for (int n = 0; n < TamanhosGrade; ++n) {
        const auto k = static_cast<size_t>(n);
        edtquantidade_tamanho_grade[k]->setEnabled(grade_->existe(n));
        edtquantidade_tamanho_grade[k]->setText(os::formatNumber(iniciais[k], 3));
    }
    focarPrimeiro();
}

void Tfrmmov_ordem_producao_faccao_grade_produto::btngravarClick()
{
    if (!grade_)
        return;
    QuantidadesTamanho digitadas{};
    for (int n = 0; n < TamanhosGrade; ++n)
        digitadas[static_cast<size_t>(n)] = os::parseNumber(edtquantidade_tamanho_grade[static_cast<size_t>(n)]->text());
    const EntradaGradeConferida c = ConferirEntradaGrade(digitadas, grade_->existentes());
    if (c.tamanhoNegativo >= 0) {
        MensagemAtencao(MensagemTamanhoNegativo.arg(grade_->rotulos[static_cast<size_t>(c.tamanhoNegativo)]));
        focarPrimeiro(c.tamanhoNegativo);
        return;
    }
    if (!c.confirmada) {
        MensagemAtencao(MensagemGradeSemTamanho);
        focarPrimeiro();
        return;
    }
    resposta = c.confirmada;
    accept();
}

Tfrmmov_ordem_servico_grade_produto::Tfrmmov_ordem_servico_grade_produto(PedidoGradeItem pedido, QWidget* parent)
    : Tfrmmov_ordem_producao_faccao_grade_produto(
          [&pedido] {
              pedido.tabela = TabelaItemGrade::OrdemServico;
              return pedido;
          }(),
          parent)
{
    setObjectName(QStringLiteral("frmmov_ordem_servico_grade_produto"));
}

std::optional<GradeConfirmada> InformarGradeItem(const PedidoGradeItem& pedido, QWidget* parent)
{
    std::unique_ptr<Tfrmmov_ordem_producao_faccao_grade_produto> d;
    if (pedido.tabela == TabelaItemGrade::OrdemServico)
        d = std::make_unique<Tfrmmov_ordem_servico_grade_produto>(pedido, parent);
    else
        d = std::make_unique<Tfrmmov_ordem_producao_faccao_grade_produto>(pedido, parent);
    const QString titulo = parent ? parent->windowTitle() : QString();
    ui::dialogService().execDialog(*d);
    if (parent)
        TituloTelaAtiva = titulo;
    return d->resposta;
}
