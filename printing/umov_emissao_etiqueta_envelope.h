#pragma once
// Envelope labels for customers, employees, suppliers, carriers or sales
// representatives: a list taken by code range or typed row by row, printed
// in the layout of the company's label model.
#include "platform/ui/screen.h"
#include "printing/layouts_etiqueta.h"

#include <array>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
namespace db {
class Transaction;
}

enum class TipoParteEnvelope { Cliente, Funcionario, Fornecedor, Transportadora, Representante };

// The parties of a kind whose codes lie in the range, in code order, as
// label rows (role "Destinatário").
std::vector<DadosEnvelope> LerPartesEnvelope(db::Transaction& tr, TipoParteEnvelope tipo, int inicial, int final);

// Prints the labels in the layout of the model's description: the PPLA strip
// of three, the two customer text templates, or the standard layout (the
// graphic sheet, or its text template, as the destination dialog says).
// False when nothing was printed; grafico tells whether the output was the
// graphic sheet (the screen then closes, as after a report).
bool ImprimirEtiquetasEnvelope(const std::vector<DadosEnvelope>& etiquetas, const QString& modelo,
                               bool* grafico = nullptr);

// The post-office dispatch's envelope: the label of one party of the kind
// printed in the company's model, without showing the screen.
void ImprimirEtiquetaEnvelope(TipoParteEnvelope tipo, int codigo);
inline void ImprimirEtiquetaEnvelopeCliente(int codigo) { ImprimirEtiquetaEnvelope(TipoParteEnvelope::Cliente, codigo); }

class Tfrmmov_emissao_etiqueta_envelope : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_emissao_etiqueta_envelope(QWidget* parent = nullptr);
    ~Tfrmmov_emissao_etiqueta_envelope() override;

    enum Coluna { ColCadastro, ColNome, ColEndereco, ColBairro, ColCep, ColCidade, ColEstado, ColContato, ColTipo, ColPais };

    std::array<QRadioButton*, 5> rgfiltrar{};
    QLabel* lbinicial = nullptr;
    QLabel* lbnome_inicial = nullptr;
    QLabel* lbfinal = nullptr;
    QLabel* lbnome_final = nullptr;
    QLineEdit* edtcadastro_inicial = nullptr;
    QLineEdit* edtnome_inicial = nullptr;
    QLineEdit* edtcadastro_final = nullptr;
    QLineEdit* edtnome_final = nullptr;
    QTableWidget* RxDBGrid1 = nullptr;
    QPushButton* btnfiltrar = nullptr;
    QPushButton* btnimprimir = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnSair = nullptr;

    TipoParteEnvelope tipo() const;
    void rgfiltrarClick();
    void btnfiltrarClick();
    void btnimprimirClick();
    void btnlimparClick();
    std::vector<DadosEnvelope> etiquetas() const;
    void adicionar(const DadosEnvelope& e);
    // Enter in the grid: the next column, or "&Imprimir" from a row without a name.
    void enterNaGrade();

protected:
    void screenShown() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    std::unique_ptr<db::Transaction> trgeral_;
    bool preenchendo_ = false;
    void saiuCodigo(QLineEdit* codigo, QLineEdit* nome);
    void pesquisar(QLineEdit* codigo, QLineEdit* nome);
    void digitouCodigoLinha(int linha);
    void novaLinha();
    void preencherLinha(int linha, const DadosEnvelope& e);
};
