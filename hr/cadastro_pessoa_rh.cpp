#include "hr/cadastro_pessoa_rh.h"

#include "frames/cadastros.h"
#include "frames/formularios.h"
#include "parties/endereco.h"
#include "printing/uimprimir_dos.h"
#include "services/mensagem_programas.h"
#include "services/funcoes_texto.h"
#include "services/mensagens.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace cadastropessoarh {

void editar(TfrmCadastroBase& tela)
{
    if (!tela.query1->isEditing())
        tela.query1->edit();
}

} // namespace cadastropessoarh

std::optional<QString> ConferirCpfAoSair(TfrmCadastroBase& tela, ui::DataLineEdit* campo,
                                         const QString& mensagemInvalida)
{
    if (!tela.query1->isActive())
        return std::nullopt;
    const QString digitos = ExtrairDigitos(campo->text());
    if (digitos.isEmpty())
        return std::nullopt;
    QWidget* foco = tela.focusWidget();
    const bool saindo = foco == tela.btnSair || foco == tela.btnlimpar;
    const auto recusar = [&tela, campo, &mensagemInvalida] {
        MensagemAtencao(mensagemInvalida);
        ui::noteRefusedInput();
        QPointer<ui::DataLineEdit> c(campo);
        QTimer::singleShot(0, &tela, [c] {
            if (!c)
                return;
            c->setFocus(Qt::OtherFocusReason);
            c->selectAll();
        });
    };
    if (digitos.size() != 11) {
        if (!saindo)
            recusar();
        return std::nullopt;
    }
    const QString cpf = FormatarCpf(digitos);
    if (tela.query1->field(QStringLiteral("CPF")).asString() != cpf) {
        cadastropessoarh::editar(tela);
        tela.query1->field(QStringLiteral("CPF")).setString(cpf);
    }
    if (!ValidarDigitoCpf(digitos)) {
        if (!saindo)
            recusar();
        return std::nullopt;
    }
    if (saindo)
        return std::nullopt;
    return cpf;
}

bool ConferirCpfAoGravar(TfrmCadastroBase& tela, ui::DataLineEdit* campo, const QString& mensagemInvalida)
{
    db::RecordSet& r = *tela.query1;
    const QString cpf = r.field(QStringLiteral("CPF")).asString().trimmed();
    const QString digitos = ExtrairDigitos(cpf);
    if (digitos.isEmpty()) {
        if (!r.field(QStringLiteral("CPF")).isNull())
            r.field(QStringLiteral("CPF")).setNull();
        return true;
    }
    if (digitos.size() != 11 || !ValidarDigitoCpf(digitos)) {
        MensagemAtencao(mensagemInvalida);
        FocarNaPagina(campo);
        return false;
    }
    if (FormatarCpf(digitos) != cpf)
        r.field(QStringLiteral("CPF")).setString(FormatarCpf(digitos));
    return true;
}

void MostrarCidadeDoCep(TfrmCadastroBase& tela, QLineEdit* cidade, QLineEdit* estado, const QString& cep,
                        bool digitado, ui::DataCodeEdit* campoCep)
{
    if (!tela.query1->isActive())
        return;
    const QString t = cep.trimmed();
    LeitorEnderecoBanco leitor(*tela.trquery1);
    const std::optional<CepEndereco> lido = TemDigitos(t) ? leitor.cep(t) : std::nullopt;
    cidade->setText(lido ? lido->nomeCidade.trimmed() : QString());
    estado->setText(lido ? lido->estado.trimmed() : QString());
    if (!digitado)
        return;
    if (!lido) {
        // Typed since the row was shown, a postal code the table lacks stays
        // as typed, to be mended or registered (F3); one only passed over
        // stays as it was stored.
        if (campoCep && TemDigitos(t) && DigitadoNoRegistro(tela, campoCep->codeEdit()))
            RecusarCodigoDigitado(campoCep->codeEdit(), MensagemCepRecusado(leitor, t));
        return;
    }
    const QVariant valor(lido->cep);
    if (tela.query1->field(QStringLiteral("CEP")).value() == valor)
        return;
    cadastropessoarh::editar(tela);
    tela.query1->field(QStringLiteral("CEP")).setValue(valor);
}

bool ConfirmarFechamentoCadastro(TfrmCadastroBase& tela, const ValoresCarregados& carregados, bool novo,
                                 const QString& colunaNome)
{
    db::RecordSet& r = *tela.query1;
    if (!r.isActive() || !r.isEditing())
        return true;
    try {
        tela.dsquery->storeAll();
    } catch (...) {
        // A value the field refuses is dropped with the rest.
    }
    QString pergunta;
    if (r.state() == db::DatasetState::Insert && novo) {
        if (!r.field(colunaNome).asString().trimmed().isEmpty())
            pergunta = QStringLiteral("O sistema detectou que o registro não foi salvo.\n\n"
                                      "Deseja realmente sair da tela e desfazer a inclusão?");
    } else if (carregados.alterado(r)) {
        pergunta = QStringLiteral("O sistema detectou que campos foram alterados.\n\n"
                                  "Deseja realmente sair da tela e desfazer as alterações?");
    }
    return pergunta.isEmpty() || Confirmar(pergunta);
}

void OferecerImpressaoCadastro(TfrmCadastroBase& tela, int codigo, const QString& pergunta,
                               bool (Tfrmimprimir_dos::*botao)())
{
    NumeroDocumento = codigo;
    if (!Confirmar(pergunta))
        return;
    RestaurarTelaAtiva restaurar{tela.windowTitle()};
    Tfrmimprimir_dos impressao(&tela);
    (impressao.*botao)();
}
