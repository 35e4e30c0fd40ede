#include "frames/uconsulta.h"

#include "services/funcoes_texto.h"
#include "services/mensagens.h"
#include "frames/protocolo_pesquisa.h"
#include "platform/ui/dialogs.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

struct RegraModo {
    QString aceitos;            // printable keys accepted besides digits; "*" = everything
    bool digitos = true;
    QList<QPair<int, QChar>> separadores; // at text length n, append the character
};

RegraModo regraDoModo(const QString& modo)
{
    if (modo == QLatin1String("s"))
        return {QString(), true, {}};
    if (modo == QLatin1String("d"))
        return {QStringLiteral("/"), true, {{2, '/'}, {5, '/'}}};
    if (modo == QLatin1String("p"))
        return {QStringLiteral("-."), true, {{2, '.'}, {6, '-'}}};
    if (modo == QLatin1String("cnpj")) // a CNPJ may hold letters
        return {QStringLiteral("-./ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"), true, {}};
    if (modo == QLatin1String("plano_contas"))
        return {QStringLiteral("."), true, {{2, '.'}, {5, '.'}, {8, '.'}, {11, '.'}}};
    if (modo == QLatin1String("estrutura"))
        return {QStringLiteral("."), true, {{2, '.'}, {5, '.'}, {8, '.'}}};
    if (modo == QLatin1String("ncm"))
        return {QStringLiteral("."), true, {{4, '.'}, {7, '.'}}};
    return {QStringLiteral("*"), true, {}};
}

// Entering the field puts the caret after the text, nothing selected, so the
// character that opened the prompt stays and typing goes on after it.
class CampoProcura : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void focusInEvent(QFocusEvent* evento) override
    {
        QLineEdit::focusInEvent(evento);
        deselect();
        setCursorPosition(text().size());
    }
};

} // namespace

bool AplicarTeclaPesquisa(QString& texto, int& cursor, int inicioSelecao, int tamanhoSelecao, QChar tecla,
                          const QString& modo)
{
    const RegraModo regra = regraDoModo(modo);
    const bool aceita = regra.aceitos == QLatin1String("*") || (regra.digitos && tecla.isDigit()) ||
                        regra.aceitos.contains(tecla);
    if (!aceita)
        return false;
    for (const auto& [tamanho, separador] : regra.separadores)
        if (texto.size() == tamanho) {
            // The separator goes at the end and the key after it, wherever the caret was.
            texto += separador;
            cursor = texto.size();
            tamanhoSelecao = 0;
            break;
        }
    if (tamanhoSelecao > 0) {
        texto.remove(inicioSelecao, tamanhoSelecao);
        cursor = inicioSelecao;
    }
    cursor = std::clamp(cursor, 0, static_cast<int>(texto.size()));
    texto.insert(cursor, tecla.toUpper());
    ++cursor;
    return true;
}

bool AplicarTeclaPesquisa(QString& texto, QChar tecla, const QString& modo)
{
    int cursor = static_cast<int>(texto.size());
    return AplicarTeclaPesquisa(texto, cursor, 0, 0, tecla, modo);
}

TfrmConsulta::TfrmConsulta(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmConsulta"));
    setWindowTitle(QStringLiteral("Kelmaris Duzadora..."));
    lbprocura = new QLabel(this);
    lbprocura->setObjectName(QStringLiteral("lbprocura"));
    edtprocura = new CampoProcura(this);
    edtprocura->setObjectName(QStringLiteral("edtprocura"));
    edtprocura->installEventFilter(this);
    btnok = new QPushButton(QStringLiteral("&OK"), this);
    btnok->setObjectName(QStringLiteral("btnok"));
    btnok->setAutoDefault(false);
    connect(btnok, &QPushButton::clicked, this, &TfrmConsulta::btnokClick);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbprocura);
    layout->addWidget(edtprocura);
    layout->addWidget(btnok, 0, Qt::AlignRight);
}

void TfrmConsulta::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    lbprocura->setText(RotuloPesquisa);
    edtprocura->setText(TextoPesquisa);
    edtprocura->setFocus();
    edtprocura->deselect();
    edtprocura->setCursorPosition(edtprocura->text().size());
}

bool TfrmConsulta::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == edtprocura && evento->type() == QEvent::KeyPress) {
        auto* tecla = static_cast<QKeyEvent*>(evento);
        if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) {
            btnok->setFocus();
            btnokClick();
            return true;
        }
        const QString t = tecla->text();
        if (t.size() == 1 && t.at(0).isPrint()) {
            QString texto = edtprocura->text();
            int cursor = edtprocura->cursorPosition();
            const int inicio = edtprocura->hasSelectedText() ? edtprocura->selectionStart() : cursor;
            const int selecionados = edtprocura->hasSelectedText() ? edtprocura->selectedText().size() : 0;
            if (AplicarTeclaPesquisa(texto, cursor, inicio, selecionados, t.at(0), ModoPesquisa)) {
                edtprocura->setText(texto);
                edtprocura->setCursorPosition(cursor);
            } else {
                QApplication::beep();
            }
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void TfrmConsulta::btnokClick()
{
    if (ModoPesquisa != QLatin1String("cnpj")) {
        TextoPesquisa = edtprocura->text();
        accept();
        return;
    }
    const QString digitos = ExtrairAlfanumericos(edtprocura->text()).toUpper();
    auto ficar = [this] {
        edtprocura->setFocus();
        edtprocura->selectAll();
    };
    if (digitos.isEmpty()) {
        ficar();
        return;
    }
    if (digitos.size() != 11 && digitos.size() != 14) {
        MensagemAtencao(QStringLiteral("C.N.P.J.  ou  C.P.F.  inválido.  Verifique..."));
        ficar();
        return;
    }
    const bool cpf = digitos.size() == 11;
    if (cpf && ExtrairDigitos(digitos) != digitos) {
        MensagemAtencao(QStringLiteral("C.N.P.J.  ou  C.P.F.  inválido.  Verifique..."));
        ficar();
        return;
    }
    const QString mascarado = cpf ? FormatarCpf(digitos) : FormatarCnpj(digitos);
    edtprocura->setText(mascarado);
    if (cpf ? ValidarCpf(digitos) : ValidarCnpj(digitos)) {
        TextoPesquisa = mascarado;
        accept();
        return;
    }
    MensagemAtencao(cpf ? QStringLiteral("C.P.F.  inválido.  Verifique...")
                        : QStringLiteral("C.N.P.J.  inválido.  Verifique..."));
    ficar();
}

bool MostrarConsulta()
{
    TfrmConsulta consulta(QApplication::activeWindow());
    return ui::dialogService().execDialog(consulta) == QDialog::Accepted;
}
