#pragma once
// The SPED review of customers and suppliers: one row at a time with only
// the fields the file's participant record needs, the rows still marked "1"
// stepped through and looked up, each save writing those columns alone and
// marking the row reviewed ("2").
#include "frames/cadastro_base.h"
#include "frames/consulta_base.h"
#include "parties/endereco.h"

class SaidaCampoCnpjCpf;

// How the customer and supplier screens differ.
struct ParteAcertoSped {
    QString tabela;          // "CLIENTE"
    QString parte;           // "Cliente": the required-field labels
    QString parteFrase;      // "cliente": the question about a number another row holds
    QString colunaCidade;    // the city's code: "CODIGO_CIDADE" or "CIDADE"
    bool gravaNomeCidade = false; // the row keeps the city's name and state (CIDADE, ESTADO)
    QString telaHistorico;   // "frmcad_cliente"
    QString consulta;        // the worklist lookup
};

class TelaAcertoParteSped : public TfrmCadastroBase {
    Q_OBJECT
public:
    TelaAcertoParteSped(const QString& nomeFormulario, const QString& titulo, const QString& rotuloNome,
                        ParteAcertoSped parte, QWidget* parent = nullptr);

    ui::DataLineEdit* edtparticipante_sped_fiscal = nullptr;
    ui::DataLineEdit* edtsobrenome = nullptr;
    ui::DataLineEdit* edtcnpj_cpf = nullptr;
    ui::DataLineEdit* edtie_rg = nullptr;
    ui::DataLineEdit* edtfone = nullptr;
    ui::DataLineEdit* edtfax = nullptr;
    ui::DataLineEdit* edtcelular = nullptr;
    ui::DataLineEdit* edtendereco = nullptr;
    ui::DataLineEdit* edtnumero_endereco = nullptr;
    ui::DataLineEdit* edtbairro = nullptr;
    ui::DataCodeEdit* edtcep = nullptr;
    ui::DataCodeEdit* edtcidade = nullptr;
    ui::DataCodeEdit* edtpais = nullptr;
    ui::DataCheckBox* cbinativo = nullptr;

protected:
    bool verificarCampos() override;
    void antesGravar() override;
    void screenShown() override;

private:
    QVariant cepInformado(const QString& cep);
    QVariant cidadeDigitada(const QString& texto);
    void definirCidade(const std::optional<CidadeEndereco>& cidade, bool comCodigo);
    ParteAcertoSped parte_;
    SaidaCampoCnpjCpf* saidaCnpjCpf_ = nullptr;
};

class Tfrmcad_cliente_acerto_sped_fiscal : public TelaAcertoParteSped {
    Q_OBJECT
public:
    explicit Tfrmcad_cliente_acerto_sped_fiscal(QWidget* parent = nullptr);
};

class Tfrmcad_fornecedor_acerto_sped_fiscal : public TelaAcertoParteSped {
    Q_OBJECT
public:
    explicit Tfrmcad_fornecedor_acerto_sped_fiscal(QWidget* parent = nullptr);
};

// The worklists: rows of the company still marked "1".
class Tfrmcons_cliente_acerto_sped_fiscal : public TfrmConsultaBase {
    Q_OBJECT
public:
    explicit Tfrmcons_cliente_acerto_sped_fiscal(QWidget* parent = nullptr);
};

class Tfrmcons_fornecedor_acerto_sped_fiscal : public TfrmConsultaBase {
    Q_OBJECT
public:
    explicit Tfrmcons_fornecedor_acerto_sped_fiscal(QWidget* parent = nullptr);
};
