#include "costing/umov_planilha_custo_produto.h"

#include "costing/planilha_custo.h"
#include "services/globais.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/udm.h"
#include "platform/db/transaction.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tfrmmov_planilha_custo_produto::Tfrmmov_planilha_custo_produto(QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_planilha_custo_produto"), parent)
{
    setWindowTitle(QStringLiteral("Planilha de Custos dos Produtos..."));
    TituloTelaAtiva = windowTitle();
    AbrirParametrosEmpresa();
    auto* v = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    v->addLayout(f);
    const auto campo = [this](const char* nome) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        e->setReadOnly(true);
        return e;
    };
    edtnumero = campo("edtnumero");
    edtnumero->setMaxLength(8);
    edtproduto = campo("edtproduto");
    edtreferencia = campo("edtreferencia");
    edtdescricao_produto = campo("edtdescricao_produto");
    edtemissao = campo("edtemissao");
    f->addRow(QStringLiteral("Número"), edtnumero);
    f->addRow(QStringLiteral("Produto"), edtproduto);
    f->addRow(QStringLiteral("Referência"), edtreferencia);
    f->addRow(QStringLiteral("Descrição do Produto"), edtdescricao_produto);
    f->addRow(QStringLiteral("Data Emissão"), edtemissao);

    auto* botoes = new QHBoxLayout;
    v->addLayout(botoes);
    botoes->addStretch();
    btnlimpar = new QPushButton(QStringLiteral("Limpar"), this);
    btnlimpar->setObjectName(QStringLiteral("btnlimpar"));
    btnSair = new QPushButton(QStringLiteral("Sair"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    botoes->addWidget(btnlimpar);
    botoes->addWidget(btnSair);
    declareAction(QStringLiteral("limpar"), {[this](ui::Trigger) { btnlimparClick(); }, btnlimpar, Qt::Key_F5});
    connect(btnSair, &QPushButton::clicked, this, &QDialog::close);
    resize(640, 220);
}

void Tfrmmov_planilha_custo_produto::screenShown()
{
    btnlimparClick();
}

void Tfrmmov_planilha_custo_produto::btnlimparClick()
{
    dm->trgeral->ensureActive();
    numero_ = ProximoNumeroPlanilha(*dm->trgeral, EmpresaAtual);
    emissao_ = HojeEstacao();
    inativo_ = QStringLiteral("1");
    edtnumero->setText(QString::number(numero_));
    for (QLineEdit* e : {edtproduto, edtreferencia, edtdescricao_produto})
        e->clear();
    edtemissao->setText(emissao_.toString(QStringLiteral("dd/MM/yyyy")));
    edtnumero->setFocus();
    edtnumero->selectAll();
}
