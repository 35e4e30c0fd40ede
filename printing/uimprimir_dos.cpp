#include "printing/uimprimir_dos.h"

#include "frames/menu_principal.h"
#include "frames/relatorio_base.h"
#include "printing/ficha_titulos_abertos.h"
#include "printing/uimprimir_dos_cliente.h"
#include "services/globais.h"
#include "services/udm.h"
#include "platform/report/preview.h"

#include <QPushButton>
#include <QVBoxLayout>

Tfrmimprimir_dos::Tfrmimprimir_dos(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmimprimir_dos"));
    setWindowTitle(QStringLiteral("Impressão de Documentos ( Fixo ) padrão da Kelmaris Duzadora..."));
    auto* layout = new QVBoxLayout(this);
    btntitulo_aberto = new QPushButton(QStringLiteral("Títulos Abertos"), this);
    btntitulo_aberto->setObjectName(QStringLiteral("btntitulo_aberto"));
    btnrecibo_titulo_aberto = new QPushButton(QStringLiteral("Recíbo Títulos Abertos"), this);
    btnrecibo_titulo_aberto->setObjectName(QStringLiteral("btnrecibo_titulo_aberto"));
    for (QPushButton* b : {btntitulo_aberto, btnrecibo_titulo_aberto}) {
        b->setAutoDefault(false);
        layout->addWidget(b);
    }
    connect(btntitulo_aberto, &QPushButton::clicked, this, [this] { btntitulo_abertoClick(); });
    connect(btnrecibo_titulo_aberto, &QPushButton::clicked, this, [this] { btnrecibo_titulo_abertoClick(); });
}

void Tfrmimprimir_dos::btntitulo_abertoClick()
{
    imprimirTitulosAbertos(false);
}

void Tfrmimprimir_dos::btnrecibo_titulo_abertoClick()
{
    imprimirTitulosAbertos(true);
}

void Tfrmimprimir_dos::imprimirTitulosAbertos(bool recibo)
{
    if (AoImprimirDocumentoCliente &&
        AoImprimirDocumentoCliente(recibo ? QStringLiteral("btnrecibo_titulo_aberto") : QStringLiteral("btntitulo_aberto")))
        return;
    AbrirParametrosEmpresa();
    QWidget* dono = isVisible() || !parentWidget() ? this : parentWidget();
    const int destino = PerguntarDestinoRelatorio(false, false, dono);
    FichaTitulosAbertos ficha(EmpresaAtual, ClienteAtual, recibo);
    if (ficha.encontrado()) {
        report::Report& r = ficha.relatorio();
        r.setPaperCode(TipoPapel);
        SaidaRelatorio(r, destino, dono);
    }
    report::closeAllPreviews();
}
