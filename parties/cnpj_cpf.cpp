#include "parties/cnpj_cpf.h"

#include "frames/cadastro_base.h"
#include "services/funcoes_texto.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ui/data_controls.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

namespace {

const QString mensagemCpfInvalido = QStringLiteral("C.P.F.  inválido.  Verifique...");
const QString mensagemCnpjInvalido = QStringLiteral("C.N.P.J.  inválido.  Verifique...");
const QString mensagemQuantidade = QStringLiteral("C.N.P.J.  ou  C.P.F.  inválido.  Verifique...");

// Letters among 14 characters that end in two digits.
bool cnpjAlfanumerico(const QString& caracteres, const QString& digitos)
{
    return caracteres.size() == 14 && digitos.size() < 14 && caracteres.at(12).isDigit() &&
           caracteres.at(13).isDigit();
}

} // namespace

VerificacaoCnpjCpf VerificarCnpjCpf(const QString& texto)
{
    VerificacaoCnpjCpf v;
    const QString digitos = ExtrairDigitos(texto);
    const QString caracteres = ExtrairAlfanumericos(texto).toUpper();
    if (digitos.isEmpty()) {
        v.formatado = texto.trimmed();
        if (!v.formatado.isEmpty()) {
            v.tipo = TipoCnpjCpf::SemDigitos;
            v.valido = false;
            v.mensagem = mensagemCpfInvalido;
        }
        return v;
    }
    if (digitos.size() == 11 && !cnpjAlfanumerico(caracteres, digitos)) {
        v.tipo = TipoCnpjCpf::Cpf;
        v.formatado = FormatarCpf(digitos);
        v.valido = ValidarDigitoCpf(digitos);
        if (!v.valido)
            v.mensagem = mensagemCpfInvalido;
        return v;
    }
    if (digitos.size() == 14 || cnpjAlfanumerico(caracteres, digitos)) {
        v.tipo = TipoCnpjCpf::Cnpj;
        v.formatado = FormatarCnpj(digitos.size() == 14 ? digitos : caracteres);
        v.valido = ValidarDigitoCnpj(v.formatado);
        if (!v.valido)
            v.mensagem = mensagemCnpjInvalido;
        return v;
    }
    v.tipo = TipoCnpjCpf::QuantidadeInvalida;
    v.formatado = texto.trimmed();
    v.valido = false;
    v.mensagem = mensagemQuantidade;
    return v;
}

SaidaCnpjCpf SairCnpjCpf(const QString& texto, bool saindoParaSairOuLimpar)
{
    const VerificacaoCnpjCpf v = VerificarCnpjCpf(texto);
    SaidaCnpjCpf s;
    switch (v.tipo) {
    case TipoCnpjCpf::Vazio:
        break;
    case TipoCnpjCpf::SemDigitos:
        s.acao = AcaoSaidaCnpjCpf::Esvaziar;
        s.mensagem = v.mensagem;
        break;
    case TipoCnpjCpf::QuantidadeInvalida:
        if (saindoParaSairOuLimpar) {
            s.buscarDuplicado = true;
        } else {
            s.acao = AcaoSaidaCnpjCpf::Ficar;
            s.mensagem = v.mensagem;
        }
        break;
    case TipoCnpjCpf::Cpf:
    case TipoCnpjCpf::Cnpj:
        s.texto = v.formatado;
        if (!v.valido && !saindoParaSairOuLimpar) {
            s.acao = AcaoSaidaCnpjCpf::Ficar;
            s.mensagem = v.mensagem;
        } else {
            s.buscarDuplicado = true;
        }
        break;
    }
    return s;
}

std::optional<ParteCnpjCpf> BuscarCnpjCpf(db::Transaction& transacao, const QString& tabela, int empresa,
                                          const QString& cnpjCpf, std::optional<int> exceto, const QString& coluna)
{
    const QString numero = cnpjCpf.trimmed();
    if (numero.isEmpty())
        return std::nullopt;
    transacao.ensureActive();
    QString sql = QStringLiteral("SELECT FIRST 1 CADASTRO, NOME FROM %1 WHERE EMPRESA = :EMPRESA AND %2 = :CNPJ_CPF")
                      .arg(db::Database::quoteIdentifier(tabela), db::Database::quoteIdentifier(coluna));
    if (exceto)
        sql += QStringLiteral(" AND CADASTRO <> :EXCETO");
    sql += QStringLiteral(" ORDER BY CADASTRO");
    db::Query q(transacao, sql);
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setString(QStringLiteral("CNPJ_CPF"), numero);
    if (exceto)
        q.setInt(QStringLiteral("EXCETO"), *exceto);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return ParteCnpjCpf{q.field(0).asInt(), q.field(1).asString().trimmed()};
}

std::optional<ParteCnpjCpf> OutraParteComCnpjCpf(TfrmCadastroBase& tela, const QString& tabela, const QString& numero,
                                                 const QString& coluna)
{
    const QVariant proprio = tela.query1->field(QStringLiteral("CADASTRO")).value();
    return BuscarCnpjCpf(*tela.trquery1, tabela, EmpresaAtual, numero,
                         proprio.isNull() ? std::nullopt : std::optional<int>(proprio.toInt()), coluna);
}

namespace {
QString textoExistente(const QString& cnpjCpf, const QString& parte, const ParteCnpjCpf& dono)
{
    return QStringLiteral("O CNPJ/CPF %1 já pertence ao %2 %3 - %4.")
        .arg(cnpjCpf.trimmed(), parte, QString::number(dono.codigo), dono.nome);
}
} // namespace

QString PerguntaCnpjCpfExistente(const QString& cnpjCpf, const QString& parte, const ParteCnpjCpf& dono)
{
    return textoExistente(cnpjCpf, parte, dono) +
           QStringLiteral(" Deseja abrir esse cadastro? Os dados digitados serão descartados.");
}

QString MensagemCnpjCpfExistente(const QString& cnpjCpf, const QString& parte, const ParteCnpjCpf& dono)
{
    return textoExistente(cnpjCpf, parte, dono) + QStringLiteral(" Verifique...");
}

// ---- The field ------------------------------------------------------------------

void AdicionarCamposCnpjCpfIe(TfrmCadastroBase& tela, ui::DataLineEdit*& cnpjCpf, SaidaCampoCnpjCpf*& saida,
                              ui::DataLineEdit*& ieRg, std::function<void(const QString& numero)> duplicado)
{
    cnpjCpf = tela.adicionarTexto(QStringLiteral("CNPJ / CPF"), QStringLiteral("CNPJ_CPF"));
    cnpjCpf->setMaximumWidth(170);
    saida = new SaidaCampoCnpjCpf(tela, cnpjCpf, QStringLiteral("CNPJ_CPF"));
    saida->duplicado = std::move(duplicado);
    ieRg = tela.adicionarTexto(QStringLiteral("Insc.Estadual / RG"), QStringLiteral("IE_RG"));
    ieRg->setMaximumWidth(170);
}

SaidaCampoCnpjCpf::SaidaCampoCnpjCpf(TfrmCadastroBase& tela, ui::DataLineEdit* campo, const QString& coluna)
    : SaidaCampoCnpjCpf(*tela.query1, {tela.btnSair, tela.btnlimpar}, campo, coluna)
{
}

SaidaCampoCnpjCpf::SaidaCampoCnpjCpf(db::EditableDataset& linha, QList<QWidget*> saidas, ui::DataLineEdit* campo,
                                     const QString& coluna)
    : QObject(campo), linha_(linha), campo_(campo), coluna_(coluna)
{
    for (QWidget* w : saidas)
        saidas_ << w;
    connect(campo, &ui::DataLineEdit::left, this, [this] { sair(); });
}

void SaidaCampoCnpjCpf::sair()
{
    db::EditableDataset& linha = linha_;
    if (!linha.isActive())
        return;
    QWidget* destino = QApplication::focusWidget();
    bool saindo = false;
    for (const QPointer<QWidget>& w : saidas_)
        saindo = saindo || (destino && w == destino);
    if (semDigitosFica && VerificarCnpjCpf(campo_->text()).tipo == TipoCnpjCpf::SemDigitos)
        return;
    const SaidaCnpjCpf s = SairCnpjCpf(campo_->text(), saindo);
    const auto gravar = [&](const QVariant& valor) {
        if (!linha.isEditing())
            linha.edit();
        linha.field(coluna_).setValue(valor);
    };
    if (s.texto)
        gravar(*s.texto);
    if (s.acao != AcaoSaidaCnpjCpf::Seguir) {
        MensagemAtencao(s.mensagem);
        if (s.acao == AcaoSaidaCnpjCpf::Esvaziar) {
            gravar(QVariant());
            campo_->clear();
        }
        // An action started by a key that moved the focus here does not run.
        ui::noteRefusedInput();
        QPointer<ui::DataLineEdit> campo(campo_);
        QTimer::singleShot(0, campo_, [campo] {
            if (!campo)
                return;
            campo->setFocus(Qt::OtherFocusReason);
            campo->selectAll();
        });
        return;
    }
    const QString numero = s.texto.value_or(campo_->text().trimmed());
    if (s.buscarDuplicado && duplicado && !numero.isEmpty())
        duplicado(numero);
}

void AbrirParteComCnpjCpf(TfrmCadastroBase& tela, const ParteCnpjCpf& dono, const QString& numero,
                          const QString& parte, bool alterado)
{
    if (!alterado || Confirmar(PerguntaCnpjCpfExistente(numero, parte, dono))) {
        tela.carregar(dono.codigo);
        return;
    }
    if (!tela.query1->isEditing())
        tela.query1->edit();
    tela.query1->field(QStringLiteral("CNPJ_CPF")).setNull();
}

bool CnpjCpfAceitoAoGravar(TfrmCadastroBase& tela, QWidget* campo, const QString& tabela, const QString& parte,
                           bool duplicadoPermitido)
{
    db::Field cnpjCpf = tela.query1->field(QStringLiteral("CNPJ_CPF"));
    const VerificacaoCnpjCpf numero = VerificarCnpjCpf(cnpjCpf.asString());
    const auto recusar = [&campo](const QString& mensagem) {
        MensagemAtencao(mensagem);
        campo->setFocus(Qt::OtherFocusReason);
        return false;
    };
    if (!numero.valido)
        return recusar(numero.mensagem);
    if (numero.tipo != TipoCnpjCpf::Cpf && numero.tipo != TipoCnpjCpf::Cnpj)
        return true;
    if (!duplicadoPermitido) {
        const bool novo = tela.query1->state() == db::DatasetState::Insert;
        const std::optional<ParteCnpjCpf> dono = BuscarCnpjCpf(
            *tela.trquery1, tabela, EmpresaAtual, numero.formatado,
            novo ? std::nullopt : std::optional<int>(tela.query1->field(QStringLiteral("CADASTRO")).asInt()));
        if (dono)
            return recusar(MensagemCnpjCpfExistente(numero.formatado, parte, *dono));
    }
    if (cnpjCpf.asString() != numero.formatado)
        cnpjCpf.setValue(numero.formatado);
    return true;
}
