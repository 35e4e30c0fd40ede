#include "fiscal_books/campos_tela_fiscal.h"

#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "services/globais.h"
#include "services/mensagens.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

QLineEdit* CampoDataFiscal(QWidget* tela, const char* nome)
{
    auto* e = new QLineEdit(tela);
    e->setObjectName(QString::fromLatin1(nome));
    e->setInputMask(QStringLiteral("99/99/9999"));
    e->setMaximumWidth(95);
    return e;
}

QDate DataCampoFiscal(const QLineEdit* campo)
{
    return QDate::fromString(campo->text(), QStringLiteral("dd/MM/yyyy"));
}

void MontarPeriodoFiscal(QWidget* tela, QVBoxLayout* raiz, QLineEdit*& inicial, QLineEdit*& final_)
{
    auto* datas = new QGridLayout;
    inicial = CampoDataFiscal(tela, "edtdata_inicial");
    final_ = CampoDataFiscal(tela, "edtdata_final");
    datas->addWidget(new QLabel(QStringLiteral("Data Inicial"), tela), 0, 0);
    datas->addWidget(new QLabel(QStringLiteral("Data Final"), tela), 0, 1);
    datas->addWidget(inicial, 1, 0);
    datas->addWidget(final_, 1, 1);
    datas->setColumnStretch(2, 1);
    raiz->addLayout(datas);
}

void CamposInventarioFiscal::montar(QWidget* tela, QHBoxLayout* linha)
{
    caixa = new QCheckBox(QStringLiteral("Listar o Inventário Físico dos Produtos"), tela);
    caixa->setObjectName(QStringLiteral("cblistar_inventario"));
    rotulo = new QLabel(QStringLiteral("N° Inventário"), tela);
    rotulo->setObjectName(QStringLiteral("lblnumero_inventario"));
    numero = new QLineEdit(tela);
    numero->setObjectName(QStringLiteral("edtnumero_inventario"));
    // Digits only; the editing keys stay with the field.
    numero->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), numero));
    numero->setMaximumWidth(90);
    procurar = new QPushButton(QStringLiteral("..."), tela);
    procurar->setObjectName(QStringLiteral("btnProcurar"));
    procurar->setToolTip(QStringLiteral("Abre tela de consulta"));
    procurar->setFocusPolicy(Qt::NoFocus);
    procurar->setMaximumWidth(30);
    linha->addWidget(caixa);
    linha->addWidget(rotulo);
    linha->addWidget(numero);
    linha->addWidget(procurar);
    linha->addStretch();
    // The screen is sized without them.
    for (QWidget* w : {static_cast<QWidget*>(rotulo), static_cast<QWidget*>(numero), static_cast<QWidget*>(procurar)})
        w->setVisible(false);
}

void CamposInventarioFiscal::acompanharCaixa() const
{
    const bool marcado = caixa->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(rotulo), static_cast<QWidget*>(numero), static_cast<QWidget*>(procurar)})
        w->setVisible(marcado);
    if (marcado)
        numero->setFocus();
}

void CamposInventarioFiscal::pesquisar(QWidget* tela) const
{
    PedidoPesquisa pedido;
    pedido.modo = QStringLiteral("n");
    pedido.texto = numero->text();
    const RespostaPesquisa r =
        Pesquisar(pedido, [] { AbrirFormulario(QStringLiteral("Tfrmcons_inventario"), nullptr, true); });
    TituloTelaAtiva = tela->windowTitle();
    if (r.codigo > 0) {
        numero->setText(QString::number(r.codigo));
        numero->setFocus();
        numero->selectAll();
    }
}

int CamposInventarioFiscal::numeroValido() const
{
    bool ok = false;
    const int n = numero->text().trimmed().toInt(&ok);
    if (ok && n >= 1)
        return n;
    MensagemAtencao(QStringLiteral("Número do Inventário Inválido. Verifique..."));
    numero->setFocus();
    return 0;
}
