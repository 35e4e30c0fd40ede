#include "invoice_flow/picker_importacao.h"

#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "frames/protocolo_pesquisa.h"
#include "platform/db/query.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/udm.h"

#include <QCheckBox>
#include <QLineEdit>

QLineEdit* CampoPicker(QWidget* pai, const char* nome, int largura, bool leitura)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    if (largura)
        e->setMaximumWidth(largura);
    e->setReadOnly(leitura);
    return e;
}

void LerClientePicker(QLineEdit* codigo, QLineEdit* nome, QLineEdit* fantasia)
{
    db::Transaction tr(dm->Interbase, {"read_committed", "rec_version"});
    tr.start();
    db::Query q(tr, QStringLiteral("SELECT NOME, FANTASIA FROM CLIENTE WHERE EMPRESA = :E AND CADASTRO = :C"));
    q.setInt(QStringLiteral("E"), EmpresaAtual);
    q.setInt(QStringLiteral("C"), (QStringLiteral("0") + codigo->text().trimmed()).toInt());
    q.open();
    const bool achou = !q.isEmpty();
    if (!achou)
        codigo->clear();
    nome->setText(achou ? q.field(0).asString() : QString());
    fantasia->setText(achou ? q.field(1).asString() : QString());
}

void PesquisarClientePicker(QWidget* tela, QLineEdit* codigo, QLineEdit* nome, QLineEdit* fantasia)
{
    IndicePesquisaNome = QStringLiteral("IDXNOME_CLIENTE");
    IndicePesquisaAlternativo = QStringLiteral("IDXFANTASIA_CLIENTE");
    ModoPesquisa = QStringLiteral("n");
    TextoPesquisa = nome->text();
    CodigoSelecionado = 0;
    FiltroPesquisa.limpar();
    AbrirFormulario(QStringLiteral("Tfrmcons_cliente"), nullptr, true);
    TituloTelaAtiva = tela->windowTitle();
    if (CodigoSelecionado != 0) {
        codigo->setText(QString::number(CodigoSelecionado));
        LerClientePicker(codigo, nome, fantasia);
        codigo->selectAll();
    }
    IndicePesquisaNome.clear();
    IndicePesquisaAlternativo.clear();
}

void AbrirCadastroPicker(QWidget* tela, const QString& classe)
{
    if (classe == QLatin1String("Tfrmcad_cliente"))
        ClienteAtual = 0;
    AbrirFormulario(classe, nullptr, true);
    TituloTelaAtiva = tela->windowTitle();
    TelaAtual = CodigoTelaSistema(QStringLiteral("frmmov_nota_fiscal_venda"));
}

void MarcarTodosPicker(QCheckBox* caixa, const std::function<void(bool marcar)>& marcar)
{
    const bool desmarcar = caixa->isChecked();
    if (!Confirmar(desmarcar ? QStringLiteral("Desejas Desmarcar Todos os Produtos Selecionados ?")
                             : QStringLiteral("Desejas Selecionar Todos os Produtos ?"))) {
        caixa->setChecked(!desmarcar);
        return;
    }
    marcar(!desmarcar);
    caixa->setText(desmarcar ? kCaptionSelecionarPicker : kCaptionDesmarcarPicker);
}
