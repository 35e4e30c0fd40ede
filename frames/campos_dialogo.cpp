#include "frames/campos_dialogo.h"

#include "platform/os/numbers.h"
#include "platform/ui/data_controls.h"
#include "platform/ui/screen.h"
#include "platform/db/transaction.h"
#include "platform/ui/value_text.h"
#include "services/mensagens.h"
#include "services/sistema.h"
#include "services/udm.h"

#include <QAbstractItemView>
#include <QBoxLayout>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

QLineEdit* CampoEmLinhaReceber(QWidget* tela, QBoxLayout* linha, const QString& rotulo, const QString& nome,
                               int largura)
{
    auto* e = new QLineEdit(tela);
    e->setObjectName(nome);
    e->setMaximumWidth(largura);
    e->installEventFilter(tela);
    auto* caixa = new QVBoxLayout();
    caixa->setSpacing(0);
    caixa->addWidget(new QLabel(rotulo, tela));
    caixa->addWidget(e);
    linha->addLayout(caixa);
    return e;
}

QLineEdit* CampoDialogoReceber(QWidget* tela, QWidget* pai, const QString& nome, int largura, bool somenteLeitura)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setMaximumWidth(largura);
    e->installEventFilter(tela);
    if (somenteLeitura) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    return e;
}

void LimitarAoTamanhoColuna(QLineEdit* campo, const QString& tabela, const QString& coluna)
{
    db::Transaction tr(dm->Interbase);
    if (const int tamanho = TamanhoColunaTexto(tr, tabela, coluna); tamanho > 0)
        campo->setMaxLength(tamanho);
}

QWidget* ParDeCamposReceber(QWidget* pai, QWidget* a, QWidget* b)
{
    auto* w = new QWidget(pai);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(a);
    h->addWidget(b);
    return w;
}

QList<QPushButton*> BotoesReceber(QWidget* tela, QBoxLayout* linha, const QList<QPair<QString, QString>>& botoes)
{
    QList<QPushButton*> r;
    for (const auto& [texto, nome] : botoes) {
        auto* b = new QPushButton(texto, tela);
        b->setObjectName(nome);
        b->setAutoDefault(false);
        linha->addWidget(b);
        r << b;
    }
    return r;
}

bool NavegarCamposReceber(QWidget* tela, const QKeyEvent* tecla)
{
    switch (tecla->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
    case Qt::Key_Up: {
        // The window moves the focus as it does for Tab and Shift+Tab.
        const bool volta = tecla->key() == Qt::Key_Up;
        QKeyEvent tab(QEvent::KeyPress, volta ? Qt::Key_Backtab : Qt::Key_Tab,
                      volta ? Qt::ShiftModifier : Qt::NoModifier);
        QCoreApplication::sendEvent(tela, &tab);
        return true;
    }
    default:
        return false;
    }
}

void AoEnterNoCampo(ui::Screen* tela, QWidget* campo, const std::function<void()>& acao)
{
    for (int tecla : {int(Qt::Key_Return), int(Qt::Key_Enter)})
        tela->keys().addAction({tecla, Qt::NoModifier, acao, false, campo});
}

void AoEnterNaGrade(ui::Screen* tela, QAbstractItemView* grade, const std::function<void()>& acao)
{
    AoEnterNoCampo(tela, grade, [grade, acao] {
        if (grade->window()->focusWidget() != grade)
            grade->setFocus(Qt::OtherFocusReason);
        acao();
    });
}

BotoesGravacao BotoesGravarLimparSair(ui::Screen* tela, QBoxLayout* layout, const std::function<void()>& gravar,
                                      const std::function<void()>& limpar)
{
    auto* botoes = new QHBoxLayout();
    const auto lista = BotoesReceber(tela, botoes,
                                     {{QStringLiteral("&Gravar"), QStringLiteral("btnGravar")},
                                      {QStringLiteral("&Limpar"), QStringLiteral("btnlimpar")},
                                      {QStringLiteral("&Sair"), QStringLiteral("btnSair")}});
    const BotoesGravacao b{lista[0], lista[1], lista[2]};
    botoes->addStretch();
    layout->addLayout(botoes);
    // The button, its mnemonic and F10 first leave the field being typed in;
    // a value its rule refuses saves nothing.
    const auto gravarDigitado = [tela, botao = QPointer<QPushButton>(b.gravar), gravar] {
        if (tela->leaveField(botao))
            gravar();
    };
    QObject::connect(b.gravar, &QPushButton::clicked, tela, gravarDigitado);
    QObject::connect(b.limpar, &QPushButton::clicked, tela, [limpar] { limpar(); });
    tela->declareButtonRole(b.gravar, ui::Screen::ButtonRole::ActsOnDocument);
    tela->declareButtonRole(b.limpar, ui::Screen::ButtonRole::ClosesWindow);
    tela->declareButtonRole(b.sair, ui::Screen::ButtonRole::ClosesWindow);
    QObject::connect(b.sair, &QPushButton::clicked, tela, &QWidget::close);
    tela->keys().addAction({Qt::Key_F10, Qt::NoModifier, gravarDigitado});
    return b;
}

void LinhaDigitavel::mostrada() { mostrados_ = textos(); }

bool LinhaDigitavel::digitada() const { return textos() != mostrados_; }

QStringList LinhaDigitavel::textos() const
{
    QStringList r;
    for (const QLineEdit* e : campos_)
        r << e->text();
    return r;
}

void EditorPagamentoTituloEmLinha(QWidget* tela, QBoxLayout* layout, EditorPagamentoTitulo& campos,
                                  const SaidasEditorPagamento& saidas)
{
    auto* editor = new QHBoxLayout();
    auto entrada = [&](const QString& rotulo, const QString& nome, int largura) {
        return CampoEmLinhaReceber(tela, editor, rotulo, nome, largura);
    };
    QLineEdit* data = *campos.data = entrada(QStringLiteral("Data"), QStringLiteral("edtdata"), 95);
    data->setInputMask(QStringLiteral("99/99/9999;_"));
    QLineEdit* valor = *campos.valor = entrada(QStringLiteral("Valor"), QStringLiteral("edtvalor"), 110);
    QLineEdit* juros = *campos.juros = entrada(QStringLiteral("Juros"), QStringLiteral("edtjuros"), 100);
    juros->setReadOnly(true);
    juros->setFocusPolicy(Qt::NoFocus);
    QLineEdit* desconto = *campos.desconto = entrada(QStringLiteral("Desconto"), QStringLiteral("edtdesconto"), 100);
    QLineEdit* tarifa = nullptr;
    if (campos.tarifa) {
        tarifa = *campos.tarifa = entrada(QStringLiteral("Tarifa"), QStringLiteral("edttarifa"), 90);
        ui::takesTypedNumber(tarifa, QStringLiteral("Tarifa"));
    }
    QLineEdit* conta = *campos.conta = entrada(QStringLiteral("Conta"), QStringLiteral("edtconta"), 60);
    QLineEdit* descricaoConta = *campos.descricaoConta =
        entrada(QStringLiteral("Descrição da Conta"), QStringLiteral("edtdescricao_conta"), 220);
    QLineEdit* formaPagamento = *campos.formaPagamento =
        entrada(QStringLiteral("F.P."), QStringLiteral("edtforma_pagamento"), 50);
    QLineEdit* descricaoForma = *campos.descricaoFormaPagamento =
        entrada(QStringLiteral("Forma de Pagamento"), QStringLiteral("edtdescricao_forma_pagamento"), 220);
    for (QLineEdit* e : {descricaoConta, descricaoForma}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    for (QLineEdit* e : {valor, juros, desconto, tarifa})
        if (e)
            e->setAlignment(Qt::AlignRight);
    QList<QLineEdit*> digitaveis{data, valor, desconto, conta, formaPagamento};
    if (tarifa)
        digitaveis.insert(3, tarifa);
    campos.linha = LinhaDigitavel(digitaveis);
    editor->addStretch();
    layout->addLayout(editor);
    const auto saida = [tela](QLineEdit* e, const std::function<void()>& f) {
        QObject::connect(e, &QLineEdit::editingFinished, tela, [f] { f(); });
    };
    saida(data, saidas.data);
    saida(valor, saidas.valor);
    saida(desconto, saidas.desconto);
    saida(conta, saidas.conta);
    saida(formaPagamento, saidas.formaPagamento);
}

void MostrarPagamentoNoEditor(EditorPagamentoTitulo& campos, const PagamentoNoEditor& p,
                              const SaidasEditorPagamento& saidas)
{
    (*campos.data)->setText(p.data.isValid() ? p.data.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    (*campos.valor)->setText(os::formatNumber(p.valor, 2, false));
    (*campos.juros)->setText(os::formatNumber(p.juros, 2, false));
    (*campos.desconto)->setText(os::formatNumber(p.desconto, 2, false));
    if (campos.tarifa)
        (*campos.tarifa)->setText(os::formatNumber(p.tarifa, 2, false));
    if (!p.conta && !p.formaPagamento) {
        for (QLineEdit** e : {campos.conta, campos.descricaoConta, campos.formaPagamento, campos.descricaoFormaPagamento})
            (*e)->clear();
    } else {
        (*campos.conta)->setText(QString::number(p.conta.value_or(0)));
        saidas.conta();
        (*campos.formaPagamento)->setText(QString::number(p.formaPagamento.value_or(0)));
        saidas.formaPagamento();
    }
    campos.linha.mostrada();
}

bool PagamentoPendente(const EditorPagamentoTitulo& campos, double retido)
{
    if (!campos.linha.digitada())
        return false;
    const double valor = os::roundMoney(os::parseNumber((*campos.valor)->text()) + std::max(0.0, retido));
    return valor > 0 || os::roundMoney(os::parseNumber((*campos.desconto)->text())) > 0;
}

bool LancarPagamentoDigitado(const EditorPagamentoTitulo& campos, const SaidasEditorPagamento& saidas,
                             const TextosPagamentoDigitado& textos, const std::function<bool()>& lancar,
                             double retido)
{
    if (!PagamentoPendente(campos, retido))
        return true;
    const double valor = os::roundMoney(os::parseNumber((*campos.valor)->text()) + std::max(0.0, retido));
    // The codes typed are read as leaving their fields reads them.
    saidas.conta();
    saidas.formaPagamento();
    const bool semConta = (*campos.descricaoConta)->text().isEmpty();
    if (semConta || (*campos.descricaoFormaPagamento)->text().isEmpty()) {
        const QDate data = QDate::fromString((*campos.data)->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
        MensagemAtencao(QStringLiteral("O %1 de R$ %2%3 não foi lançado.\r")
                            .arg(textos.pagamento, os::formatNumber(valor, 2),
                                 data.isValid() ? QStringLiteral(" do dia ") + data.toString(QStringLiteral("dd/MM/yyyy"))
                                                : QString())
                        + (semConta ? textos.semConta : textos.semForma));
        (*(semConta ? campos.conta : campos.formaPagamento))->setFocus();
        return false;
    }
    return lancar();
}

bool LancarChequeDigitado(const QList<QLineEdit*>& campos, const std::function<bool()>& aceitar,
                          const QString& semCadastro)
{
    // A field holds something when a letter or digit was typed (a date's
    // mask alone is nothing).
    const auto digitado = [&campos] {
        return std::any_of(campos.begin(), campos.end(), [](const QLineEdit* e) {
            const QString t = e->text();
            return std::any_of(t.begin(), t.end(), [](QChar c) { return c.isLetterOrNumber(); });
        });
    };
    if (!digitado() || aceitar())
        return true;
    if (!digitado()) {
        MensagemAtencao(QStringLiteral("O Cheque digitado não foi lançado.\r") + semCadastro);
        campos.first()->setFocus();
    }
    return false;
}

bool FecharBaixaDigitada(ui::Screen* tela, QAbstractButton* gravar, const EditorPagamentoTitulo& campos,
                         double retido, bool observacaoAlterada, const std::function<bool()>& gravarDigitado)
{
    if (!PagamentoPendente(campos, retido) && !observacaoAlterada)
        return true;
    const QPointer<QAbstractButton> botao = gravar;
    return SairComAlteracoes([tela, botao, gravarDigitado] { return tela->leaveField(botao) && gravarDigitado(); },
                             true);
}

QDate DataPagamentoDigitada(QLineEdit* data)
{
    const QString texto = data->text();
    const QDate d = QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (d.isValid())
        return d;
    data->clear();
    if (std::any_of(texto.begin(), texto.end(), [](QChar c) { return c.isDigit(); }))
        MensagemAtencao(QStringLiteral("Data não informada ou inválida. Verifique...") + texto);
    return {};
}

std::optional<double> ValorPagamentoDigitado(QLineEdit* valor, const QString& texto)
{
    bool ok = false;
    const double v = ui::readTypedNumber(texto, ui::captionOf(valor, QStringLiteral("Valor")), &ok).value_or(0);
    if (!ok) {
        valor->clear(); // told
        return std::nullopt;
    }
    if (v < 0) {
        MensagemAtencao(QStringLiteral("Informe um Valor maior que Zero. Verifique..."));
        valor->clear();
        return std::nullopt;
    }
    return v;
}

void DescontoPagamentoDigitado(QLineEdit* desconto, QLineEdit* valor, double& descontoAnterior)
{
    bool ok = false;
    const double novo =
        ui::readTypedNumber(desconto->text(), ui::captionOf(desconto, QStringLiteral("Desconto")), &ok).value_or(0);
    if (!ok) {
        desconto->setText(os::formatNumber(descontoAnterior, 2, false)); // told
        return;
    }
    const double delta = os::roundMoney(novo - descontoAnterior);
    const double atual = os::parseNumber(valor->text());
    if (os::roundMoney(atual - delta) < 0) {
        MensagemAtencao(QStringLiteral("O desconto informado é maior do que o valor recebido. Verifique..."));
        desconto->setText(os::formatNumber(descontoAnterior, 2, false));
        return;
    }
    descontoAnterior = os::roundMoney(novo);
    valor->setText(os::formatNumber(os::roundMoney(atual - delta), 2, false));
}
